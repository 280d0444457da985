// Client calls in vexa-host as a build script makes them: the result codes it reads, the
// documents it saves afterwards, and the messages a registered notification client receives.
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/host_sandbox.h"

namespace fs = std::filesystem;

namespace {

// The runs of text of a saved document that carry an attribute, e.g. conditions="Hidden".
std::vector<std::string> runsWith(const std::string &doc, const std::string &attribute) {
    // Builds a regex that matches a run's opening tag `<run t="...` and then, with no '>' in
    // between, the given attribute text, and returns each run's t text in document order. The
    // attribute goes into the pattern as written, so it must come after t inside the same tag. For
    // example, `<run t="X" color="Red">` with `color="Red"` gives {"X"}, while `<run color="Red"
    // t="X">` gives nothing.
    std::vector<std::string> out;
    std::regex run("<run t=\"([^\"]*)\"[^>]*" + attribute);
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), run); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

// Each test runs against a sandbox whose docs folder holds the sample book, its three chapters and
// Sample_Schemes.fm, with the shipped client files in client and an empty out folder for saved
// results.
class ClientCalls : public HostSandbox {
protected:
    void SetUp() override {
        makeBase("vexa-calls", {"client", "appdata", "docs", "out"});
        copyResources(kShippedClientFiles, "client");
        copyResources({"Sample.book", "Install.fm", "Configure.fm", "Reference.fm", "Sample_Schemes.fm"}, "docs",
                      "samples");
    }
    // Opens the book first and then each of its three chapters. Unlike the other suites, it does
    // not reopen the book at the end, so Reference.fm is the last document opened.
    std::string openBook() const {
        return "open-book " + doc("Sample.book") + "\nopen " + doc("Install.fm") + "\nopen " + doc("Configure.fm") +
               "\nopen " + doc("Reference.fm") + "\n";
    }
};

// A single open chapter goes through coloring, validation and filtering with SetScheme picking the
// C, V or F scheme before each group of calls. After "save Install.fm" the document is known as
// filtered.fm, so RestoreFile and the final save must use that name.
TEST_F(ClientCalls, ByCallsAloneAChapterIsColoredValidatedAndFiltered) {
    HostRun r = run("open " + doc("Install.fm") +
                    "\ncall \"SetScheme---C---Sample book---Drafts\"\n"
                    "call \"ColorFile---Install.fm\"\n"
                    "call \"SetScheme---V---Sample book---Allowed values\"\n"
                    "call \"ValidateElement---Install.fm---{/Chapter/Section/Para}\"\n"
                    "call \"ValidateElement---Install.fm---{Para}\"\n"
                    "call \"SetScheme---F---Sample book---Product A\"\n"
                    "call \"SetParm---Filter_Type---Source_NR\"\n"
                    "call \"FilterCheckElement---Install.fm---{/Chapter/Section[2]/Para}\"\n"
                    "call \"FilterCheckElement---Install.fm---{/Chapter/Section/Para}\"\n"
                    "call \"FilterFile---Install.fm\"\n"
                    "save Install.fm " + out("filtered.fm") + "\n"
                    "call \"RestoreFile---filtered.fm\"\n" // the chapter is saved as filtered.fm now
                    "save filtered.fm " + out("restored.fm") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    // Each expected line ends the call's echoed name with its result. The loop below appends "\n",
    // so " = 1" cannot match the start of a longer code such as " = 104".
    const char *codes[] = {"SetScheme---C---Sample book---Drafts\" = 1",
                           "ColorFile---Install.fm\" = 1",
                           "SetScheme---V---Sample book---Allowed values\" = 1",
                           "{/Chapter/Section/Para}\" = 1", // the value "novice" breaks check 1
                           "ValidateElement---Install.fm---{Para}\" = 0",
                           "{/Chapter/Section[2]/Para}\" = 1", // product B is filtered out
                           "FilterCheckElement---Install.fm---{/Chapter/Section/Para}\" = 0",
                           "RestoreFile---filtered.fm\" = 1"};
    for (const char *c : codes)
        EXPECT_TRUE(has(r.out, std::string(c) + "\n")) << c << "\n" << r.out;
    // FilterFile's result is not a fixed code, so it is read from the output. Being above 1000
    // marks it as a document id rather than a status.
    std::smatch id;
    ASSERT_TRUE(std::regex_search(r.out, id, std::regex("FilterFile---Install.fm\" = (\\d+)"))) << r.out;
    EXPECT_GT(std::stoll(id[1]), 1000) << "the filtered document's id";

    std::string filtered = readNativeFile(base / "out" / "filtered.fm");
    // The filtered save has exactly one struck-through run and four hidden runs, one of them the
    // colored product B sentence checked next.
    EXPECT_EQ(runsWith(filtered, "strike=\"1\""), std::vector<std::string>{"Product A installs into a single folder."});
    EXPECT_EQ(runsWith(filtered, "conditions=\"Hidden\"").size(), 4u) << "the product B section's texts";
    EXPECT_TRUE(has(filtered, "t=\"Product B asks for a server name during the install.\" color=\"Black\" "
                              "background=\"Cyan\" conditions=\"Hidden\""))
        << filtered;
    // RestoreFile removes every conditions attribute but leaves ColorFile's coloring: four cyan
    // runs and the one red run.
    std::string restored = readNativeFile(base / "out" / "restored.fm");
    EXPECT_TRUE(runsWith(restored, "conditions=").empty()) << "restored whole";
    EXPECT_EQ(runsWith(restored, "background=\"Cyan\"").size(), 4u) << "the coloring stays: the product B section";
    EXPECT_EQ(runsWith(restored, "color=\"Red\""), std::vector<std::string>{"A silent install skips the licence page."});
}

// Registers the notification client and then makes calls and runs two filter dialogs, one clicked
// through and one closed. The client's received messages must arrive in exactly the expected
// order.
TEST_F(ClientCalls, ARegisteredClientReceivesTheFilterAndRestoreMessagesInOrder) {
    HostRun r = run(openBook() +
                    "load-client notifyclient\n"
                    "call \"SetScheme---F---Sample book---Product A\"\n"
                    "call \"SetParm---Filter_Type---S\"\n"
                    "call \"FilterFile---Install.fm\"\n"
                    "call \"RestoreFile---Sample.book\"\n"
                    // the book run leaves the book in front: the chapter is brought up for the command
                    "open " + doc("Install.fm") + "\n"
                    "dialog 5\n  click 25\nend\ncommand VEXA_Cmd_FilterDoc\n"
                    "dialog 5\n  close\nend\ncommand VEXA_Cmd_FilterDoc\n"
                    "call \"SetNotificationStatus---False\"\n"
                    "call \"RestoreFile---Install.fm\"\n");
    ASSERT_EQ(r.status, 0) << r.out;
    // The client reports the result of its own SetNotificationClient call; 1 here means the
    // registration took.
    EXPECT_TRUE(has(r.out, "NotifyClient: VEXA answered 1 to \"SetNotificationClient---NotifyClient\"")) << r.out;
    std::vector<std::string> received;
    // Keeps only the lines that the client printed. substr(23) drops the 23-character prefix
    // "NotifyClient received: ".
    std::istringstream lines(r.out);
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("NotifyClient received: ", 0) == 0)
            received.push_back(l.substr(23));
    // The list ends at VEXA_Filter_Cancelled. Because the comparison is for equality, the final
    // RestoreFile, made after notifications are switched off, must add no message.
    std::vector<std::string> expected = {
        "VEXA_Filter_RestoreDoc_Start", "VEXA_Filter_RestoreDoc_Complete",   // FilterFile restores first
        "VEXA_Filter_RestoreBook_Start", "VEXA_Filter_RestoreBook_Complete", // RestoreFile of the book
        "VEXA_Filter_Dialog", "VEXA_Filter_Start", "VEXA_Filter_RestoreDoc_Start", "VEXA_Filter_RestoreDoc_Complete",
        "VEXA_Filter_Complete", // the filter dialog's run
        "VEXA_Filter_Dialog", "VEXA_Filter_Cancelled", // the dialog closed; then notifications are off
    };
    EXPECT_EQ(received, expected) << r.out;
}

// A duplicate filter (type D, with the False argument) answers with the copy's id. "{result}" in
// the next call names that copy, so only the copy is colored and the source saved afterwards keeps
// every text and no color.
TEST_F(ClientCalls, ADuplicateFilterAnswersTheCopyThatLaterCallsName) {
    HostRun r = run("open " + doc("Install.fm") +
                    "\ncall \"SetScheme---C---Sample book---Drafts\"\n"
                    "call \"SetScheme---F---Sample book---Product A\"\n"
                    "call \"SetParm---Filter_Type---D\"\n"
                    "call \"FilterFile---Install.fm---False\"\n"
                    "call \"ColorFile---{result}\"\n"
                    "save Install.fm " + out("source.fm") + "\n");
    ASSERT_EQ(r.status, 0) << r.out;
    std::smatch id;
    ASSERT_TRUE(std::regex_search(r.out, id, std::regex("FilterFile---Install.fm---False\" = (\\d+)"))) << r.out;
    EXPECT_GT(std::stoll(id[1]), 1000) << r.out;
    // The status line names the filtered copy, which shows that ColorFile worked on the copy and
    // not on Install.fm.
    EXPECT_TRUE(has(r.out, "status \"Coloring Document...\": Install.fm (filtered copy)"))
        << "ColorFile colored the copy\n" << r.out;
    EXPECT_TRUE(has(r.out, "> call \"ColorFile---{result}\" = 1")) << r.out;
    std::string source = readNativeFile(base / "out" / "source.fm");
    EXPECT_TRUE(has(source, "Product B asks")) << "the source keeps everything";
    EXPECT_TRUE(runsWith(source, "color=").empty()) << "only the copy was colored";
}

// Each step pairs a script line with the result suffix it must show; an empty suffix marks a step
// whose result is not checked. The refusals under test include an unknown scheme table (106), a
// wrong scheme type (102), an unopened file (104), closed chapters (113), a missing folder (115),
// the book's own folder reached by any spelling (114), and Esc (117 for coloring, 111 for
// filtering).
TEST_F(ClientCalls, RefusedAndCancelledCallsSayWhy) {
    std::string missing = hostPath(base / "no-such-folder");
    struct Step {
        std::string line, shows;
    } steps[] = {
        {"open " + doc("Sample_Schemes.fm"), ""},
        {"call \"SetScheme---C---Sample_Schemes.fm---Audience colors\"", " = 1"}, // a scheme table
        {"call \"SetScheme---C---Sample_Schemes.fm---No such table\"", " = 106"},
        {"call \"SetScheme---Q---Sample book---Drafts\"", " = 102"},
        {"call \"SetScheme---C---No category---Drafts\"", " = 106"},
        {"call \"SetScheme---C---Sample book (XPath)---Draft sections\"", " = 1"},
        {"call \"ColorElement---Sample_Schemes.fm---{Para}\"", " = 120"},
        {"call \"SetScheme---F---Sample_Schemes.fm---Expert content\"", " = 1"},
        {"call \"FilterCheckElement---Sample_Schemes.fm---{Para}\"", " = 120"},
        {"call \"ValidateElement---Sample_Schemes.fm---{Para}\"", " = 106"}, // no validation scheme
        {"call \"SetScheme---C---Sample book---Drafts\"", " = 1"},
        {"call \"ColorElement---Sample_Schemes.fm---{Para}---False\"", " = 1"},
        {"call \"ColorElement---Sample_Schemes.fm---" + std::to_string(0x2AFFFFF0) + "\"", " = 105"},
        {"call \"ColorFile---Install.fm\"", " = 104"}, // not open yet
        {"open-book " + doc("Sample.book"), ""},
        {"open " + doc("Install.fm"), ""},
        {"call \"SetScheme---F---Sample book---Product A\"", " = 1"},
        {"call \"FilterFile---Sample.book\"", " = 113"}, // two chapters closed
        {"open " + doc("Configure.fm"), ""},
        {"open " + doc("Reference.fm"), ""},
        {"call \"SetParm---Filter_Type---D\"", " = 1"},
        {"call \"SetParm---Filter_Path---" + missing + "\"", " = 1"},
        {"call \"FilterFile---Sample.book\"", " = 115"},
        {"call \"SetParm---Filter_Path---" + hostPath(base / "docs") + "\"", " = 1"},
        {"call \"FilterFile---Sample.book\"", " = 114"},
        {"call \"SetParm---Filter_Path---" + hostPath(base / "out") + "\\..\\.\\docs\"", " = 1"},
        {"call \"FilterFile---Sample.book\"", " = 114"}, // the book's own folder all the same
        {"call \"SetParm---Filter_Path---" + hostPath(fs::relative(base / "out")) + "\"", " = 1"},
        {"call \"FilterFile---Sample.book\"", " = 115"}, // relative to wherever the host runs
        {"esc\nalert yes", ""},
        {"call \"ColorFile---Sample.book\"", " = 117"},
        {"call \"SetParm---Filter_Type---S\"", " = 1"},
        {"esc\nalert yes", ""},
        {"call \"FilterFile---Sample.book\"", " = 111"},
        {"call \"SetParm---Gen_MainSettingsPath---" + missing + "\\settings.fm\"", " = 115"},
        {"call \"SetParm---Gen_MainSettingsPath---" + doc("Configure.fm") + "\"", " = 122"}, // no settings document
        {"call \"SetParm---Gen_MainSettingsPath---" + hostPath(fs::relative(base / "client" / "VEXA_MainSettings_LocalCopy.fm")) +
             "\"",
         " = 115"},
        {"call \"SetParm---Gen_MainSettingsPath---" + hostPath(base / "client" / "VEXA_MainSettings_LocalCopy.fm") + "\"",
         " = 1"},
        {"call \"ReadLocalSettings\"", " = 1"},
    };
    // Steps are joined one per line. "esc\nalert yes" therefore becomes two script lines: Esc,
    // then a yes to the alert that follows.
    std::string script;
    for (const Step &s : steps)
        script += s.line + "\n";
    HostRun r = run(script);
    ASSERT_EQ(r.status, 0) << r.out;
    // The three 114 refusals point the copy at docs itself, so an unchanged Sample.book shows that
    // none of them saved over it.
    EXPECT_EQ(readNativeFile(base / "docs" / "Sample.book"),
              readNativeFile(fs::path(VEXA_SOURCE_DIR) / "resources" / "samples" / "Sample.book"))
        << "no copy was saved over the book";
    // Results are searched forward from just past the last match, which also checks their order. A
    // step that is not found leaves the position where it was, so the later steps are still
    // checked.
    size_t at = 0;
    for (const Step &s : steps) {
        if (s.shows.empty())
            continue;
        std::string line = "> " + s.line + s.shows + "\n";
        size_t found = r.out.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "--- in ---\n" << r.out;
        if (found != std::string::npos)
            at = found + line.size();
    }
}

// Copies the local main settings into docs as Master.fm and opens it. It is then named by a bare
// file name; the command reports the whole path it resolved to, placed between blank lines.
TEST_F(ClientCalls, AMainSettingsDocumentTheUserHasOpenKeepsItsOwnFile) {
    fs::copy_file(base / "client" / "VEXA_MainSettings_LocalCopy.fm", base / "docs" / "Master.fm");
    HostRun r = run("open " + doc("Master.fm") +
                    "\ncall \"SetParm---Gen_MainSettingsPath---Master.fm\"\n"
                    "alert no\ncommand VEXA_Cmd_OpenMainSettingsFile\n" // shows the location it took
                    "call \"SetScheme---C---Sample book---Drafts\"\n"
                    "save Master.fm\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "\"SetParm---Gen_MainSettingsPath---Master.fm\" = 1\n")) << r.out;
    EXPECT_TRUE(has(r.out, "\n\n" + doc("Master.fm") + "\n\n")) << "the file's whole path\n" << r.out;
    EXPECT_TRUE(has(r.out, "\"SetScheme---C---Sample book---Drafts\" = 1\n")) << r.out;
    // Setting a scheme after the main settings path changes must not redirect the user's open
    // Master.fm. Its save still lands at docs/Master.fm.
    EXPECT_TRUE(has(r.out, "document Master.fm saved as " + (base / "docs" / "Master.fm").string() + "\n"))
        << "the user's document still saves to its own file\n" << r.out;
}

// Runs each deliverable build in turn through run's second argument. All of them must answer major
// version 3 and their own minor number. The second call is written in lower case and must still be
// answered.
TEST_F(ClientCalls, GetParmAnswersEachBuildsVersion) {
    struct Case {
        const char *deliverable;
        int minor;
    } cases[] = {{"FM2022", 45}, {"FM2020", 44}, {"FM12", 30}, {"FM8", 22}};
    for (const Case &c : cases) {
        HostRun r = run("call \"GetParm---VEXAVersionMajor\"\ncall \"getparm---vexaversionminor\"\n", c.deliverable);
        ASSERT_EQ(r.status, 0) << c.deliverable << r.out;
        EXPECT_TRUE(has(r.out, "\"GetParm---VEXAVersionMajor\" = 3\n")) << c.deliverable << r.out;
        EXPECT_TRUE(has(r.out, "\"getparm---vexaversionminor\" = " + std::to_string(c.minor) + "\n"))
            << c.deliverable << r.out;
    }
}

} // namespace
