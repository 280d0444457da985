// A main settings master and local copy in a temporary folder, made from the shipped document.
#ifndef VEXA_TEST_MAIN_SETTINGS_FIXTURE_H
#define VEXA_TEST_MAIN_SETTINGS_FIXTURE_H

#include <regex>
#include <string>

#include "coloring/vexa_color_scheme.h"
#include "doc_builder.h"
#include "emu_test.h"
#include "foundation/qf_dialogs.h"
#include "foundation/qf_strings.h"
#include "plugin/vexa_active_schemes.h"
#include "plugin/vexa_main_settings.h"
#include "plugin/vexa_messages.h"
#include "plugin/vexa_settings_paths.h"
#include "xpath/xpath_parser.h"

class MainSettingsTest : public EmuTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The status window's title table and lines are kept for the session: a test that opens the
    // window sets them up first, outside its leak check.
    void keepStatusWindowState() {
        keepSessionBlocks([] {
            qf_InitDialogResults();
            for (char **s : {&qf_dialogTable, &qf_statusLines[0], &qf_statusLines[1], &qf_statusLines[2], &qf_statusLines[3]})
                if (!*s)
                    qf_StrAssign(s, "");
        });
    }
    // The shipped local copy's text, and the path of a shipped file.
    static std::string shippedText();
    static std::string shippedPath(const std::string &name);
    // Writes the text as a file of the folder and returns its path.
    std::string writeDoc(const std::string &name, const std::string &text);
    // The shipped text with every `from` replaced by `to`.
    static std::string replaced(std::string text, const std::string &from, const std::string &to);
    // The shipped text in the 3.00 layout (no BkgdColor definition or elements).
    static std::string oldLayoutText();

    std::string folder;
    std::string master;
    std::string local;
};

inline void MainSettingsTest::SetUp() {
    EmuTest::SetUp();
    xpath_Init(0, 1000, 0);
    folder = docs::tempFolder();
    master = writeDoc("master.fm", shippedText());
    local = folder + "\\VEXA_MainSettings_LocalCopy.fm";
    qf_StrAssign(&vexa_mainSettingsPath, master.c_str());
    qf_StrAssign(&vexa_localCopyPath, local.c_str());
}

inline void MainSettingsTest::TearDown() {
    vexa_mainSettingsDoc = 0;
    vexa_FreeColorRules();
    qf_StrFree(&vexa_mainSettingsPath);
    qf_StrFree(&vexa_localCopyPath);
    qf_StrFree(&vexa_activeColoringScheme);
    vexa_FreeMessageTexts();
    xpath_Shutdown();
    EmuTest::TearDown();
}

inline std::string MainSettingsTest::shippedPath(const std::string &name) {
    std::string path = std::string(VEXA_SOURCE_DIR) + "/resources/" + name;
    for (char &c : path)
        if (c == '/')
            c = '\\';
    return path;
}

inline std::string MainSettingsTest::shippedText() { return docs::readFile(shippedPath("VEXA_MainSettings_LocalCopy.fm")); }

inline std::string MainSettingsTest::writeDoc(const std::string &name, const std::string &text) {
    std::string path = folder + "\\" + name;
    docs::writeFile(path, text);
    return path;
}

inline std::string MainSettingsTest::replaced(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

inline std::string MainSettingsTest::oldLayoutText() {
    std::string text = std::regex_replace(shippedText(), std::regex("\\s*<definition tag=\"BkgdColor\"[^>]*/>"), "");
    return std::regex_replace(text, std::regex("\\s*<element tag=\"BkgdColor\">\\s*<text>\\s*<run t=\"[^\"]*\" />\\s*</text>\\s*</element>"), "");
}

#endif
