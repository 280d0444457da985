// Structure-application lists: the host's file and the user's, by kind and by document type.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "doclib/qf_host_utils.h"
#include "doclib/qf_paths_files.h"
#include "doclib/qf_struct_apps.h"
#include "host/platform.h"
#include "doclib_fixture.h"
#include "xpath/xpath_parser.h"

namespace {

namespace fs = std::filesystem;

// An application list: (element, name, doctypes) per application.
std::string appsDoc(const std::vector<std::vector<std::string>> &apps) {
    // Builds the text of an application-list document: the five tags are defined as type 1, then
    // the main structured flow "A" holds one StructureApplications root with one child per entry.
    // In each entry, app[0] is the child's tag, app[1] its ApplicationName text, and every string
    // from index 2 on becomes its own DOCTYPE child. For example, {"XMLApplication", "Book",
    // "book"} gives one ApplicationName and one DOCTYPE. The strings go in without escaping, so
    // none may hold quotes or angle brackets.
    std::string out = "<vexa-document version=\"1\"><element-definitions>";
    for (const char *tag : {"StructureApplications", "XMLApplication", "SGMLApplication", "ApplicationName", "DOCTYPE"})
        out += std::string("<definition tag=\"") + tag + "\" type=\"1\"/>";
    out += "</element-definitions><flow name=\"A\" main=\"1\" structured=\"1\"><element tag=\"StructureApplications\">";
    for (const auto &app : apps) {
        out += "<element tag=\"" + app[0] + "\"><element tag=\"ApplicationName\"><text><run t=\"" + app[1] +
               "\"/></text></element>";
        for (size_t i = 2; i < app.size(); i++)
            out += "<element tag=\"DOCTYPE\"><text><run t=\"" + app[i] + "\"/></text></element>";
        out += "</element>";
    }
    return out + "</element></flow></vexa-document>";
}

// Each test gets an emulated root under the temp directory, and the folder is removed both before
// use and after the test.
class StructApps : public DoclibTest {
protected:
    std::string root;
    void SetUp() override {
        DoclibTest::SetUp();
        // The process id in the folder name keeps concurrent test processes from sharing files.
        root = (fs::temp_directory_path() / ("vexa-apps-" + std::to_string(getpid()))).string();
        fs::remove_all(root);
        emu::setRoot(root);
        emu::setEnv("APPDATA", "C:\\Users\\me\\AppData");
    }
    void TearDown() override {
        xpath_Shutdown();
        DoclibTest::TearDown();
        fs::remove_all(root);
    }
    // Turns a Windows-style path into a native one and frees the returned string. It then creates
    // the parent folders and writes the text in binary mode, so line endings are not translated.
    void write(const std::string &windowsPath, const std::string &text) {
        char *native = plat_NativePath(windowsPath.c_str());
        fs::path p = native;
        FdkFreeString(native);
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // The host list goes under the session home's Structure folder. It holds DITA (topic, concept)
    // and Book (book) as XML applications and Legacy (topic) as an SGML one.
    void writeHost() {
        write(str(FdkGetString(0, 0, FDK_P_SESS_HOME_DIR)) + "\\Structure\\structapps.fm",
              appsDoc({{"XMLApplication", "DITA", "topic", "concept"},
                       {"XMLApplication", "Book", "book"},
                       {"SGMLApplication", "Legacy", "topic"}}));
    }
    // Beside the user's settings folder.
    void writeUser() {
        // The user's list sits in the parent of the user settings folder. Its second entry reuses
        // the host's name DITA but with the document type map.
        char *parent = nullptr;
        qf_GetParentFolder(str(qf_GetUserSettingsFolder("", "", 0)).c_str(), &parent);
        write(str(parent) + "\\structapps.fm",
              appsDoc({{"XMLApplication", "alpha", "topic"}, {"XMLApplication", "DITA", "map"}}));
    }
    // Copies the strings out before freeing the returned list, so the vector stays valid after the
    // free.
    static std::vector<std::string> list(FdkStrings l) {
        std::vector<std::string> out(l.val, l.val + l.len);
        FdkFreeStrings(&l);
        return out;
    }
};

TEST_F(StructApps, NamesByKindSourceAndDocumentType) {
    writeHost();
    writeUser();
    using V = std::vector<std::string>;
    // Kind 0 takes XML and SGML alike, and an empty docType filters nothing. Worked cases: with
    // both sources and sort, the names are alpha, Book, DITA, Legacy. DITA appears once, and alpha
    // sorts before Book regardless of case. With "topic" and matchingFirst, the matches DITA,
    // Legacy and alpha come first, then Book, which does not match. With neither flag the plain
    // host-then-user order holds, and the user's DITA is dropped as a repeat.
    struct Case {
        int source, kind;
        const char *docType;
        int onlyMatching, matchingFirst, sort;
        V names;
    } cases[] = {
        {QF_APPS_HOST, QF_APPS_XML, "", 0, 0, 0, {"DITA", "Book"}},
        {QF_APPS_HOST, QF_APPS_SGML, "", 0, 0, 0, {"Legacy"}},
        {QF_APPS_HOST, 0, "", 0, 0, 0, {"DITA", "Book", "Legacy"}},
        {QF_APPS_USER, QF_APPS_XML, "", 0, 0, 0, {"alpha", "DITA"}},
        {QF_APPS_BOTH, 0, "", 0, 0, 1, {"alpha", "Book", "DITA", "Legacy"}},
        {QF_APPS_BOTH, 0, "topic", 1, 0, 0, {"DITA", "Legacy", "alpha"}},
        {QF_APPS_BOTH, 0, "topic", 0, 1, 0, {"DITA", "Legacy", "alpha", "Book"}},
        {QF_APPS_BOTH, 0, "topic", 0, 0, 0, {"DITA", "Book", "Legacy", "alpha"}},
        {QF_APPS_BOTH, 0, "map", 1, 0, 0, {"DITA"}}, // the user's DITA of the same name
        {QF_APPS_HOST, 0, "Topic", 1, 0, 0, {}}, // document types compare exactly
    };
    // On failure, the message names the case's source, kind and document type.
    for (const Case &c : cases)
        EXPECT_EQ(list(qf_ListStructApps(c.source, c.kind, c.docType, c.onlyMatching, c.matchingFirst, c.sort)),
                  c.names)
            << c.source << " " << c.kind << " " << c.docType;
    // Both lists stay open and are taken as they are.
    FdkObjectId host = qf_OpenStructAppsFile(QF_APPS_HOST, 0, 0);
    EXPECT_NE(host, 0u);
    // A second open with the second argument set returns the document already open, not a new one.
    EXPECT_EQ(qf_OpenStructAppsFile(QF_APPS_HOST, 1, 0), host);
    EXPECT_NE(qf_OpenStructAppsFile(QF_APPS_USER, 0, 0), 0u);
    // Source 4 yields no document.
    EXPECT_EQ(qf_OpenStructAppsFile(4, 1, 0), 0u);
}

// Only the user's file exists here. With both flags 0, opening it returns 0 because nothing has
// opened it yet. Listing both sources still reads the user's file, while the host source alone
// yields an empty list.
TEST_F(StructApps, WithoutTheHostsListBothReadsTheUsersAndClosedListsStayClosed) {
    writeUser();
    EXPECT_EQ(qf_OpenStructAppsFile(QF_APPS_USER, 0, 0), 0u);
    EXPECT_EQ(list(qf_ListStructApps(QF_APPS_BOTH, QF_APPS_XML, "", 0, 0, 0)), (std::vector<std::string>{"alpha", "DITA"}));
    EXPECT_EQ(list(qf_ListStructApps(QF_APPS_HOST, QF_APPS_XML, "", 0, 0, 0)), std::vector<std::string>{});
}

} // namespace
