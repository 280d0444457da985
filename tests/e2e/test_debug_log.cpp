// The write log switched on in the local settings, as a user does, and read after a start of the
// FrameMaker 2022 deliverable in vexa-host: it lies in the plug-in's folder under the configured
// file name, a subfolder included, and replaces an earlier log there only.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/vexa_host_run.h"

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
    std::ofstream(client / "logs" / "filter.log", std::ios::binary) << "an earlier session's log";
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

} // namespace
