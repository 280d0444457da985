// The write log switched on in the local settings, as a user does, and read after a start of the
// FrameMaker 2022 deliverable in vexa-host: it lies in the plug-in's folder under the configured
// file name, a subfolder included, and replaces an earlier log there only; a name that leads to
// a file of the user's leaves that file and every other one as it was.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/host_sandbox.h"

namespace fs = std::filesystem;

namespace {

const std::string kPlugin = std::string(VEXA_DELIVERABLE_DIR) + "/VEXA_FM2022.so";

std::string replaced(std::string text, const std::string &from, const std::string &to) {
    size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST(DebugLog, WriteLogFromTheLocalSettingsTakesTheFileNameAsWritten) {
    fs::path base = fs::temp_directory_path() / ("vexa-debug-log-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::path client = base / "plugin", appdata = base / "appdata";
    fs::create_directories(client);
    fs::create_directories(appdata);
    fs::create_directories(client / "logs");
    for (const char *f : {"VEXA.ini", "VEXA_MainSettings_LocalCopy.fm", "VEXA_Plugin_Report_Template.fm",
                          "VEXA_Strings_General_English.fm"})
        fs::copy_file(fs::path(VEXA_SOURCE_DIR) / "resources" / f, client / f);
    std::string settings = readNativeFile(fs::path(VEXA_SOURCE_DIR) / "resources" / "VEXA_Local_Settings.txt");
    settings = replaced(settings, "VEXA_DEBUG_MODE=OFF", "VEXA_DEBUG_MODE=WriteFilterLog");
    settings = replaced(settings, "VEXA_DEBUG_LOG_FILENAME=", "VEXA_DEBUG_LOG_FILENAME=logs\\filter.log");
    ASSERT_NE(settings.find("VEXA_DEBUG_LOG_FILENAME=logs\\filter.log"), std::string::npos);
    std::ofstream(client / "VEXA_Local_Settings.txt", std::ios::binary) << settings;
    std::ofstream(client / "logs" / "filter.log", std::ios::binary)
        << "This is a debug log for the VEXA plugin. It was generated due to the activation of the \"write log\" "
           "debug mode. Please contact Quillfen for more information.\r\n\r\nan earlier session's events";
    std::ofstream(client / "filter.log", std::ios::binary) << "not the log";

    HostRun r = runVexaHost(kPlugin, "menus\n",
                            "--client-dir '" + hostPath(client.string()) + "' --appdata " + appdata.string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("VEXA (!DEBUG - LOGGING!)"), std::string::npos) << r.out;
    EXPECT_EQ(readNativeFile(client / "logs" / "filter.log"),
              "This is a debug log for the VEXA plugin. It was generated due to the activation of the \"write log\" "
              "debug mode. Please contact Quillfen for more information.\r\n\r\n"
              "Actions/events are listed in order with the most recent at the top.\r\n" +
                  std::string(50, '-') + "\r\n" + std::string(50, '-') + "\r\n");
    EXPECT_EQ(readNativeFile(client / "filter.log"), "not the log") << "a file of that name in the folder itself stays";
    fs::remove_all(base);
}

// Every file below the folder, by its path relative to it, with its bytes.
std::map<std::string, std::string> filesBelow(const fs::path &folder) {
    std::map<std::string, std::string> files;
    for (const auto &e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[fs::relative(e.path(), folder).string()] = readNativeFile(e.path());
    return files;
}

class DebugLogName : public HostSandbox {};

// The log's name leads to the local settings file, the shipped main settings or a chapter beside
// the plug-in: the start and the filtering that follows write no log, and no file changes. A
// new name still gets the log with the filtering's events.
TEST_F(DebugLogName, ANameThatLeadsToAFileOfTheUsersGivesNoLogAndChangesNoFile) {
    const struct {
        const char *folder, *fileName, *newLog; // newLog: the log written below base, or ""
    } cases[] = {{"", "VEXA_Local_Settings.txt", ""},
                 {"", "VEXA_MainSettings_LocalCopy.fm", ""},
                 {"logs", "..\\..\\docs\\Install.fm", ""},
                 {"logs", "new.log", "client/logs/new.log"}};
    for (const auto &c : cases) {
        makeBase("vexa-debug-name", {"client/logs", "appdata", "docs"});
        copyResources(kShippedClientFiles, "client");
        copyResources({"Install.fm", "Configure.fm"}, "docs", "samples");
        std::string folder = *c.folder ? hostPath(base / "client" / c.folder) : "";
        writeLocalSettings({{"VEXA_DEBUG_MODE=OFF", "VEXA_DEBUG_MODE=WriteFilterLog"},
                            {"VEXA_DEBUG_LOG_FOLDER=", "VEXA_DEBUG_LOG_FOLDER=" + folder},
                            {"VEXA_DEBUG_LOG_FILENAME=", std::string("VEXA_DEBUG_LOG_FILENAME=") + c.fileName}});
        std::map<std::string, std::string> before = filesBelow(base);

        HostRun r = run("open " + doc("Configure.fm") +
                        "\ncall \"SetScheme---F---Sample book---Product A\" expect 1\n"
                        "call \"SetParm---Filter_Type---Source_NR\" expect 1\n"
                        "call \"FilterFile---Configure.fm\"\n");
        ASSERT_EQ(r.status, 0) << c.fileName << "\n" << r.out;
        std::map<std::string, std::string> now = filesBelow(base);
        for (const auto &[name, bytes] : before) {
            ASSERT_TRUE(now.count(name)) << c.fileName << ": " << name << " is gone";
            EXPECT_TRUE(now[name] == bytes) << c.fileName << ": " << name << " changed";
        }
        for (const auto &[name, bytes] : now) {
            if (before.count(name) || name.rfind("appdata/", 0) == 0)
                continue; // the settings folder the start makes
            EXPECT_EQ(name, c.newLog) << c.fileName << ": a new file";
            EXPECT_EQ(bytes.rfind("This is a debug log for the VEXA plugin.", 0), 0u) << name;
            EXPECT_TRUE(has(bytes, "** EVENT/ACTION: ")) << "the filtering's events\n" << bytes;
        }
        if (*c.newLog) {
            EXPECT_TRUE(now.count(c.newLog)) << c.fileName;
        }
        fs::remove_all(base);
    }
}

} // namespace
