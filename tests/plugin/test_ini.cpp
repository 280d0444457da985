// The ini file's rule for where the settings files live.
#include <string>
#include <vector>

#include "plugin/vexa_install.h"
#include "support/emu_test.h"

namespace {

class Ini : public EmuTest {};

// The key matches without regard to case or surrounding blanks, and any value that begins with
// "in" in any case, "INSTALL_FOLDER" and a bare "in" alike, keeps the client folder; other values,
// an empty value, another key or no lines give per-user settings.
TEST_F(Ini, OnlyAValueBeginningWithInKeepsTheSettingsBesideThePlugin) {
    struct Case {
        std::vector<std::string> lines;
        int expected;
    } cases[] = {
        {{"SETTINGS_LOCATION=INSTALL_FOLDER"}, VEXA_SETTINGS_IN_CLIENT_FOLDER},
        {{"  settings_location = install_folder  "}, VEXA_SETTINGS_IN_CLIENT_FOLDER},
        {{"; a comment", "SETTINGS_LOCATION=in"}, VEXA_SETTINGS_IN_CLIENT_FOLDER},
        {{"SETTINGS_LOCATION=USER_PROFILE"}, VEXA_SETTINGS_PER_USER},
        {{"SETTINGS_LOCATION=elsewhere"}, VEXA_SETTINGS_PER_USER},
        {{"SETTINGS_LOCATION="}, VEXA_SETTINGS_PER_USER},
        {{"OTHER=IN"}, VEXA_SETTINGS_PER_USER},
        {{}, VEXA_SETTINGS_PER_USER},
    };
    for (const Case &c : cases) {
        // The pointers point into each case's strings, which outlive the call; const_cast is
        // needed only because FdkStrings holds char pointers.
        std::vector<char *> texts;
        for (const std::string &l : c.lines)
            texts.push_back(const_cast<char *>(l.c_str()));
        FdkStrings lines = {static_cast<uint32_t>(texts.size()), texts.data()};
        // The failure message names the last line of the case, or "(none)" for the case with no
        // lines.
        EXPECT_EQ(vexa_SettingsLocationFromIni(&lines), c.expected) << (c.lines.empty() ? "(none)" : c.lines.back());
    }
}

} // namespace
