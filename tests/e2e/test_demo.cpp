// The demo as a user gets it: scripts/demo-run (what scripts/demo runs after building) on this
// build's vexa-host and FM2022 deliverable into a fresh folder, and what it says it shows: the
// colored chapters with the values the validation scheme does not allow struck through, the
// validation report as a document and as text, each chapter's PDF and page view, the scheme table
// made active and the chapter it colors by audience, the copy Filter Book makes for product A, and
// the batch filter's folders and report.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/emu/emu_control.h"
#include "support/host_sandbox.h"
#include "support/print_check.h"
#include "support/report_rows.h"

namespace fs = std::filesystem;

namespace {

const std::string kPlugin = std::string(VEXA_DELIVERABLE_DIR) + "/VEXA_FM2022.so";
const char *kChapters[] = {"Install", "Configure", "Reference"};

// The files below a folder, relative, "/" between folders.
std::set<std::string> filesBelow(const fs::path &dir) {
    std::set<std::string> files;
    for (const auto &e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            files.insert(e.path().lexically_relative(dir).generic_string());
    return files;
}

// The line of the output that starts with the text, without it; "(no line ...)" when none.
std::string lineAfter(const std::string &out, const std::string &start) {
    size_t at = out.find("\n" + start);
    if (at == std::string::npos)
        return "(no line " + start + ")";
    at += 1 + start.size();
    return out.substr(at, out.find('\n', at) - at);
}

// The attributes an element of a sample document sets, blanks taken out: the markup from the
// element's start tag to its text.
std::string ownAttributes(const std::string &file, const std::string &text) {
    size_t at = file.find("t=\"" + text);
    if (at == std::string::npos)
        return "(no text " + text + ")";
    size_t begin = file.rfind("<element ", at);
    std::string own;
    for (char c : file.substr(begin, at - begin))
        if (c != ' ' && c != '\n' && c != '\r')
            own += c;
    return own;
}

TEST(Demo, TheDemoRunShowsWhatItSaysItShows) {
    std::string made = (fs::temp_directory_path() / "vexa-demo-e2e-XXXXXX").string();
    ASSERT_NE(::mkdtemp(made.data()), nullptr);
    const fs::path out = fs::canonical(made);
    std::string cmd = "'" + std::string(VEXA_SOURCE_DIR) + "/scripts/demo-run' '" + VEXA_HOST_EXE + "' '" + kPlugin +
                      "' '" + out.string() + "' 2>&1";
    HostRun r{-1, ""};
    std::string &shown = r.out;
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        shown.append(buf, n);
    int rc = pclose(p);
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    EXPECT_EQ(r.status, 0) << shown;
    for (const char *unwanted : {"VEXA cannot initialize.", "critical error", "Traceback"})
        EXPECT_FALSE(has(shown, unwanted)) << unwanted << "\n--- in ---\n" << shown;
    const fs::path samples = fs::path(VEXA_SOURCE_DIR) / "resources" / "samples";

    // The colored chapters tell the values apart: the draft Note red and underlined, the product B
    // section black on cyan, final and unmarked content and the title black with no background; the
    // five paragraphs with findings struck through, the rest not.
    {
        SCOPED_TRACE("colored and validated chapters");
        std::string install = readNativeFile(out / "Install.fm");
        std::string note = runOf(install, "A silent install skips the licence page.");
        EXPECT_TRUE(has(note, "color=\"Red\"") && has(note, "underline=\"1\"")) << note;
        std::string item = runOf(install, "Accept the default port.");
        EXPECT_TRUE(has(item, "background=\"Cyan\"") && !has(item, "underline=\"1\"")) << item;
        for (const char *text : {"Installing the product", "Download the installer", "Product A installs"}) {
            std::string run = runOf(install, text);
            EXPECT_FALSE(has(run, "color=") || has(run, "background=")) << text << "\n" << install;
        }
        std::string reference = readNativeFile(out / "Reference.fm");
        EXPECT_TRUE(has(runOf(install, "Product A installs"), "strike=\"1\"")) << install;
        EXPECT_TRUE(has(runOf(reference, "sync: copies the settings"), "strike=\"1\"")) << reference;
        EXPECT_FALSE(has(runOf(install, "Download the installer"), "strike=")) << install;
        EXPECT_FALSE(has(runOf(reference, "start: starts the service."), "strike=")) << reference;
        // Three product B drafts: the first rule that matches colors an element, so the two outside
        // any product B element are red and underlined, not on cyan; the one in Install.fm's product B
        // section is black on cyan, since the section takes rule 2, whose Override stops the look-up.
        std::string configure = readNativeFile(out / "Configure.fm");
        struct Draft {
            const char *chapter;
            const std::string &colored;
            const char *text;
            bool inProductBSection;
        } drafts[] = {{"Install.fm", install, "Product B asks for a server name during the install.", true},
                      {"Configure.fm", configure, "Product B also reads a per-server file.", false},
                      {"Reference.fm", reference, "sync: copies the settings", false}};
        for (const Draft &d : drafts) {
            SCOPED_TRACE(d.text);
            std::string own = ownAttributes(readNativeFile(samples / d.chapter), d.text);
            EXPECT_TRUE(has(own, "<attrname=\"status\"><valuev=\"draft\"/></attr>") &&
                        has(own, "<attrname=\"product\"><valuev=\"B\"/></attr>"))
                << "not a product B draft in the sample: " << own;
            std::string run = runOf(d.colored, d.text);
            if (d.inProductBSection) {
                EXPECT_TRUE(has(run, "color=\"Black\"") && has(run, "background=\"Cyan\"") && !has(run, "underline="))
                    << run;
            } else {
                EXPECT_TRUE(has(run, "color=\"Red\"") && has(run, "underline=\"1\"") && !has(run, "background="))
                    << run;
            }
        }
        // Five paragraphs struck through in the book.
        EXPECT_EQ(countOf(install, "strike=\"1\"") + countOf(configure, "strike=\"1\"") + countOf(reference, "strike=\"1\""), 5u);
    }

    // The validation report, as text and as a document whose rows lead to the elements.
    {
        SCOPED_TRACE("validation report");
        std::string text = readNativeFile(out / "VEXA_Plugin_Report.txt");
        for (const char *line : {"Validation Report: Book  \r\nSample.book  \r\nValidation scheme: Allowed values \r\n",
                                 "Validation Report: Document Install.fm \r\n",
                                 "The value \"novice\" of the attribute audience of the element <Para> is not among "
                                 "the values the validation scheme allows.\r\nGo to the element\r\n",
                                 "Validation Report: Document Configure.fm \r\n",
                                 "Validation Report: Document Reference.fm \r\n",
                                 "The value \"advanced\" of the attribute audience of the element <Item> is not "
                                 "among the values the validation scheme allows.\r\n"})
            EXPECT_TRUE(has(text, line)) << line << "\n---\n" << text;
        // Seven findings: two values the scheme does not allow, five not among an ancestor's.
        EXPECT_EQ(countOf(text, "Go to the element"), 7u) << text;
        EXPECT_EQ(countOf(text, "is not among the values the validation scheme allows."), 2u) << text;
        EXPECT_EQ(countOf(text, "which is not among the values of its nearest ancestor"), 5u) << text;
        emu::resetSession();
        std::string rows = describeRows(reportFileRows(hostPath(out / "VEXA_Plugin_Report.fm")));
        emu::resetSession();
        for (const char *row : {"Heading2Hyperlink: Validation Report: Document Install.fm  [Hypertext: openlink ",
                                "Heading2Hyperlink: Validation Report: Document Reference.fm  [Hypertext: openlink ",
                                "The value \"novice\" of the attribute audience",
                                "HyperlinkMessage: Go to the element [Hypertext: openObjectId "})
            EXPECT_TRUE(has(rows, row)) << row << "\n---\n" << rows;
    }

    // Each chapter's PDF (its text readable) and the PNG of its first page, as printed.
    for (const char *ch : kChapters) {
        SCOPED_TRACE(ch);
        std::string pdf = (out / (std::string(ch) + ".pdf")).string(), png = (out / (std::string(ch) + ".fm-1.png")).string();
        EXPECT_EQ(readNativeFile(pdf).substr(0, 5), "%PDF-");
        EXPECT_EQ(readNativeFile(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
        EXPECT_EQ(lineAfter(shown, "  " + (out / ch).string() + ".fm, its PDF "), pdf + " and first page " + png);
        print::Image image = print::readPng(png);
        EXPECT_GT(image.width, 0);
        EXPECT_GT(image.height, 0);
    }
    EXPECT_TRUE(has(print::pdfText((out / "Install.pdf").string()), "Installing the product"));

    // The coloring scheme table of Sample_Schemes.fm is made active and colors the first chapter
    // again by audience: beginners red, experts blue underlined on yellow, no audience (or one the
    // scheme does not know) black; saved with its PDF and page.
    {
        SCOPED_TRACE("colored by audience");
        std::string set = after(r, "command VEXA_Cmd_SetColoringScheme");
        EXPECT_TRUE(has(set, "(Current category - CONFIG FILE: Sample_Schemes.fm)\n")) << set;
        EXPECT_TRUE(has(set, "Name: Audience colors\n")) << set;
        std::string install = readNativeFile(out / "Install_by_audience.fm");
        for (const char *text : {"Download the installer", "Accept the default port."})
            EXPECT_TRUE(has(runOf(install, text), "color=\"Red\"")) << text << "\n" << install;
        for (const char *text : {"Unattended installs", "A silent install", "Choose a port above 1024"}) {
            std::string run = runOf(install, text);
            for (const char *property : {"color=\"Blue\"", "underline=\"1\"", "background=\"Yellow\""})
                EXPECT_TRUE(has(run, property)) << text << ": " << property << "\n" << run;
        }
        for (const char *text : {"Product A installs", "Product B asks", "Installing the product"})
            EXPECT_FALSE(has(runOf(install, text), "color=")) << text << "\n" << install;
        std::string png = (out / "Install_by_audience.fm-1.png").string();
        EXPECT_EQ(readNativeFile(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
        EXPECT_EQ(readNativeFile(out / "Install_by_audience.pdf").substr(0, 5), "%PDF-");
        EXPECT_EQ(lineAfter(shown, "  " + (out / "Install_by_audience").string() + ".fm, its PDF "),
                  (out / "Install_by_audience").string() + ".pdf and first page " + png);
    }

    // Filter Book for product A: the copies lack the product B content the sources have, keep the
    // rest, and the demo lists what each chapter lost.
    struct Filtered {
        const char *chapter, *dropped, *kept, *listed;
    } filtered[] = {
        {"Install", "Product B asks for a server name", "Product A installs into a single folder.",
         "  Install.fm: 14 elements, the copy keeps 8, lost 6\n"},
        {"Configure", "Product B also reads a per-server file.", "Both products keep their settings",
         "  Configure.fm: 8 elements, the copy keeps 7, lost 1\n    - /Chapter/Section/Para \"Product B also reads"},
        {"Reference", "sync: copies the settings", "stop: stops the service.",
         "  Reference.fm: 7 elements, the copy keeps 6, lost 1\n    - /Chapter/List/Item \"sync: copies"},
    };
    EXPECT_TRUE(has(shown, "Filtered copy of the sample book (scheme \"Product A\"): " +
                                    (out / "filtered" / "Sample.book").string() + "\n"))
        << shown;
    EXPECT_TRUE(fs::exists(out / "filtered" / "Sample.book"));
    for (const Filtered &f : filtered) {
        SCOPED_TRACE(f.chapter);
        std::string source = readNativeFile(samples / (std::string(f.chapter) + ".fm"));
        std::string copy = readNativeFile(out / "filtered" / (std::string(f.chapter) + ".fm"));
        EXPECT_TRUE(has(source, f.dropped));
        EXPECT_FALSE(has(copy, f.dropped)) << copy;
        EXPECT_TRUE(has(copy, f.kept)) << copy;
        EXPECT_TRUE(has(shown, f.listed)) << f.listed << "\n--- in ---\n" << shown;
    }

    // Batch Filter: one folder per scheme with what the demo prints of it, its product's content
    // and not the other's, and the report beside the book.
    const fs::path book = out / "batch" / "book";
    const std::string all = "Configure.fm Install.fm Reference.fm Sample.book pdf/Sample.pdf xml/Sample.xml ";
    struct Batch {
        const char *folder, *files, *kept, *dropped;
    } batches[] = {
        {"01_Product A", all.c_str(), "Product A installs into a single folder.", "Product B asks"},
        {"02_Product B", all.c_str(), "Product B asks for a server name", "Product A installs"},
        // Its chapter Configure is all draft: nothing of it is left.
        {"03_Final content", "Install.fm Reference.fm Sample.book pdf/Sample.pdf xml/Sample.xml ",
         "Download the installer", "A silent install"},
    };
    std::set<std::string> folders;
    for (const auto &e : fs::directory_iterator(book))
        if (e.is_directory())
            folders.insert(e.path().filename().string());
    EXPECT_EQ(folders, (std::set<std::string>{"01_Product A", "02_Product B", "03_Final content"}));
    for (const Batch &b : batches) {
        SCOPED_TRACE(b.folder);
        std::string files;
        for (const std::string &f : filesBelow(book / b.folder))
            files += f + " ";
        EXPECT_EQ(files, b.files);
        EXPECT_EQ(lineAfter(shown, "  " + (book / b.folder).string() + "/: "), b.files);
        std::string install = readNativeFile(book / b.folder / "Install.fm");
        EXPECT_TRUE(has(install, b.kept)) << install;
        EXPECT_FALSE(has(install, b.dropped)) << install;
        EXPECT_EQ(readNativeFile(book / b.folder / "pdf" / "Sample.pdf").substr(0, 5), "%PDF-");
        std::string xml = readNativeFile(book / b.folder / "xml" / "Sample.xml");
        EXPECT_TRUE(has(xml, b.kept)) << xml;
        EXPECT_FALSE(has(xml, b.dropped)) << xml;
    }
    std::string report;
    for (const auto &e : fs::directory_iterator(book))
        if (e.path().filename().string().rfind("Batch_filter_report_", 0) == 0) {
            EXPECT_EQ(lineAfter(shown, "  batch report: "), e.path().string());
            report = readNativeFile(e.path());
        }
    for (const char *row : {"Number of filter schemes: 3", "Scheme 1: Product A", "Scheme 2: Product B",
                            "Scheme 3: Final content", "PDF saved:", "XML saved:"})
        EXPECT_TRUE(has(report, row)) << row << "\n---\n" << report;
    fs::remove_all(out);
}

} // namespace
