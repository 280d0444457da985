// A document whose paragraph carries thousands of attributes, in vexa-host on the FrameMaker 2022
// deliverable with the sample schemes: Color Document, Validate Document and Filter Document give
// the same results as on a paragraph of three attributes, in time in proportion to the attributes.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/host_sandbox.h"

namespace fs = std::filesystem;

namespace {

// A chapter of two paragraphs: the first with `extra` attributes x0, x1, ... (valued v0 or v1 by
// the parity of their number) before audience "novice", product "B" and status "draft", all
// declared by the definition; the second for product A, final.
std::string wideDocument(int extra) {
    std::string defs, attrs;
    for (int i = 0; i < extra; i++) {
        std::string name = "x" + std::to_string(i);
        defs += "<attribute name=\"" + name + "\" type=\"0\"/>";
        attrs += "<attr name=\"" + name + "\"><value v=\"v" + std::to_string(i % 2) + "\"/></attr>";
    }
    return "<?xml version=\"1.0\"?>\n<vexa-document version=\"1\" next-unique-id=\"100\"><element-definitions>"
           "<definition tag=\"Chapter\" type=\"1\"/><definition tag=\"Para\" type=\"1\" paragraph-format=\"Body\">" +
           defs +
           "<attribute name=\"audience\" type=\"0\"/><attribute name=\"product\" type=\"0\"/>"
           "<attribute name=\"status\" type=\"0\"/></definition></element-definitions>"
           "<flow name=\"A\" main=\"1\" structured=\"1\"><element tag=\"Chapter\" unique-id=\"1\">"
           "<element tag=\"Para\" unique-id=\"2\">" +
           attrs +
           "<attr name=\"audience\"><value v=\"novice\"/></attr><attr name=\"product\"><value v=\"B\"/></attr>"
           "<attr name=\"status\"><value v=\"draft\"/></attr><text unique-id=\"3\"><run t=\"Wide paragraph.\"/></text>"
           "</element><element tag=\"Para\" unique-id=\"4\"><attr name=\"product\"><value v=\"A\"/></attr>"
           "<attr name=\"status\"><value v=\"final\"/></attr><text unique-id=\"5\"><run t=\"Plain paragraph.\"/></text>"
           "</element></element></flow></vexa-document>\n";
}

class WideElements : public HostSandbox {
protected:
    void SetUp() override {
        makeBase("vexa-wide", {"client", "appdata", "docs", "out"});
        copyResources(kShippedClientFiles, "client");
        writeLocalSettings({{"DEFAULT_SCHEME_CATEGORY=<none>", "DEFAULT_SCHEME_CATEGORY=Sample book"},
                            {"COLOR_DEFAULT_COLORING_SCHEME=<none>", "COLOR_DEFAULT_COLORING_SCHEME=Drafts"},
                            {"VAL_DEFAULT_VALIDATION_SCHEME=<none>", "VAL_DEFAULT_VALIDATION_SCHEME=Allowed values"}});
    }
};

TEST_F(WideElements, ColorValidateAndFilterAParagraphOfThousandsOfAttributesInProportionToThem) {
    // Color Document ("Drafts": the draft paragraph red and underlined), the colored document
    // saved; Validate Document ("Allowed values": audience "novice" is not allowed), the report
    // saved as text; Filter Document ("Product A", hiding in the source) with the document in front
    // again, the document saved as text. The script runs on two sizes on the same machine, so a loaded machine does not fail
    // it: a run in proportion to the attributes takes at most four times as long on four times of
    // them (less, with the start of vexa-host in both), a look-up of each name in the lists
    // about sixteen times. The sizes take turns, each keeping its best run, until they compare
    // well or three rounds are over.
    const int sizes[2] = {2500, 10000};
    const std::string script = "open " + doc("wide.fm") + "\ndialog 1226\n  click 9\nend\ncommand VEXA_Cmd_ColorDoc\n" +
                               "save wide.fm " + out("wide.fm") + "\ndialog 1226\n  click 9\nend\n" +
                               "command VEXA_Cmd_ValidateDoc\nsave VEXA_Plugin_Report.fm " + out("report.txt") +
                               "\nopen " + out("wide.fm") + "\ndialog 5\n  pick 6 \"Sample book\"\n  pick 9 \"Product A\"\n  click 21\n  click 25\n"
                               "end\ncommand VEXA_Cmd_FilterDoc\nsave wide.fm " + out("wide.txt") + "\n";
    double best[2] = {1e9, 1e9};
    for (int round = 0; round < 3 && (round == 0 || best[1] / best[0] >= 5.0); ++round)
        for (int size = 0; size < 2; ++size) {
            SCOPED_TRACE(sizes[size]);
            std::ofstream(base / "docs" / "wide.fm", std::ios::binary) << wideDocument(sizes[size]);
            for (const char *f : {"wide.fm", "report.txt", "wide.txt"})
                fs::remove(base / "out" / f);
            auto start = std::chrono::steady_clock::now();
            HostRun r = run(script);
            double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            best[size] = std::min(best[size], took);
            ASSERT_EQ(r.status, 0) << r.out;
            std::string colored = readNativeFile(base / "out" / "wide.fm");
            std::string wide = runOf(colored, "Wide paragraph."), plain = runOf(colored, "Plain paragraph.");
            EXPECT_TRUE(has(wide, "color=\"Red\"") && has(wide, "underline=\"1\"")) << wide;
            EXPECT_FALSE(has(plain, "color=")) << plain;
            std::string report = readNativeFile(base / "out" / "report.txt");
            EXPECT_EQ(countOf(report, "The value \"novice\" of the attribute audience of the element <Para> is not "
                                      "among the values the validation scheme allows."),
                      1u)
                << report;
            EXPECT_EQ(countOf(report, "Value not"), 1u) << report;
            std::string filtered = readNativeFile(base / "out" / "wide.txt");
            EXPECT_FALSE(has(filtered, "Wide paragraph.")) << filtered << r.out;
            EXPECT_TRUE(has(filtered, "Plain paragraph.")) << filtered << r.out;
        }
    EXPECT_LT(best[1] / best[0], 5.0) << sizes[0] << " attributes in " << best[0] << " s, " << sizes[1] << " in "
                                      << best[1] << " s";
}

} // namespace
