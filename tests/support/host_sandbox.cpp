// A folder of its own for each end-to-end test of vexa-host.
#include "host_sandbox.h"

#include <unistd.h>

#include <fstream>

const std::initializer_list<const char *> kShippedClientFiles = {
    "VEXA.ini", "VEXA_MainSettings_LocalCopy.fm", "VEXA_Plugin_Report_Template.fm", "VEXA_Strings_General_English.fm",
    "VEXA_Local_Settings.txt"};
const std::initializer_list<const char *> kSampleBookFiles = {"Sample.book", "Install.fm", "Configure.fm",
                                                              "Reference.fm"};

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

size_t countOf(const std::string &text, const std::string &part) {
    size_t n = 0;
    // Each search resumes after the previous match's end, so overlaps count once: "aa" in "aaa"
    // gives 1.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        n++;
    return n;
}

std::string runOf(const std::string &file, const std::string &text) {
    // Matches a run whose text begins with the text (a prefix, not the whole value), then steps
    // back to the nearest "<run" and cuts just before the following "/>".
    size_t at = file.find("t=\"" + text);
    if (at == std::string::npos)
        return "(no run " + text + ")";
    size_t begin = file.rfind("<run", at);
    return file.substr(begin, file.find("/>", at) - begin);
}

std::string inOrder(const std::string &doc, std::initializer_list<const char *> texts) {
    size_t at = 0;
    for (const char *t : texts) {
        // Each search starts where the last match began, not after it, so a text listed twice can
        // match the same run twice.
        at = doc.find(std::string("t=\"") + t + "\"", at);
        if (at == std::string::npos)
            return std::string("no ") + t;
    }
    return "";
}

std::string after(const HostRun &r, const std::string &step) {
    // Step lines are printed after "> ", and the result runs from there to the end of the output.
    size_t at = r.out.find("> " + step);
    return at == std::string::npos ? "(no step " + step + ")" : r.out.substr(at);
}

std::string dialog(int number, const std::vector<std::string> &actions) {
    std::string s = "dialog " + std::to_string(number) + "\n";
    for (const std::string &a : actions)
        s += "  " + a + "\n";
    return s + "end\n";
}

void HostSandbox::replace(std::string &text, const std::string &from, const std::string &to) {
    size_t at = text.find(from);
    // An ASSERT in a void helper ends only the helper; the calling test goes on unless it checks
    // for a fatal failure.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

void HostSandbox::makeBase(const std::string &prefix, std::initializer_list<const char *> folders) {
    // The test name keeps each test's folder apart, and remove_all clears what an earlier run with
    // the same pid left.
    base = std::filesystem::temp_directory_path() /
           (prefix + "-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(base);
    for (const char *d : folders)
        std::filesystem::create_directories(base / d);
}

void HostSandbox::copyResources(std::initializer_list<const char *> files, const std::string &to,
                                const std::string &from) const {
    std::filesystem::path source = std::filesystem::path(VEXA_SOURCE_DIR) / "resources" / from;
    for (const char *f : files)
        std::filesystem::copy_file(source / f, base / to / f);
}

HostRun HostSandbox::run(const std::string &script, const std::string &deliverable) const {
    // The client folder goes in quoted and in the host's form; the per-user folder is passed as a
    // native path.
    return runVexaHost(std::string(VEXA_DELIVERABLE_DIR) + "/VEXA_" + deliverable + ".so", script,
                       "--client-dir '" + hostPath(base / "client") + "' --appdata " + (base / "appdata").string());
}

std::filesystem::path HostSandbox::localCopy() const {
    // Searches the whole tree, since the subfolder the plug-in picks is not fixed here; the first
    // file found wins.
    for (const auto &e : std::filesystem::recursive_directory_iterator(base / "appdata"))
        if (e.path().filename() == "VEXA_MainSettings_LocalCopy.fm")
            return e.path();
    return {};
}

const std::vector<std::pair<std::string, std::string>> HostSandbox::kBatchReaderDefaults = {
    {"BF_DEFAULT_OUTPUT_FOLDER_PATTERNS\r\n<scheme_num>_<scheme_name>\r\n<scheme_name>\r\n",
     "BF_DEFAULT_OUTPUT_FOLDER_PATTERNS\r\n"},
    {"BF_POST_PROCESS_DEFAULT_ENABLE_VAR_IMPORT=No", "BF_POST_PROCESS_DEFAULT_ENABLE_VAR_IMPORT=Yes"}};

void HostSandbox::writeLocalSettings(const std::vector<std::pair<std::string, std::string>> &changes) const {
    std::string text = readNativeFile(std::filesystem::path(VEXA_SOURCE_DIR) / "resources" / "VEXA_Local_Settings.txt");
    for (const auto &[from, to] : changes)
        replace(text, from, to);
    // Binary mode keeps the shipped file's CRLF line ends, which the replacements above contain.
    std::ofstream(base / "client" / "VEXA_Local_Settings.txt", std::ios::binary) << text;
}
