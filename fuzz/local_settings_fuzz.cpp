// Fuzz target of the local settings reader and the ini file: any local settings file is read at
// start-up and again into the settings globals, and its main settings path line rewritten keeping
// every other line in its order; any ini file chooses where the settings live, and start-up goes
// on from there. Never a crash, hang, leak or undefined behaviour. The first byte chooses the
// file: even the local settings, odd the ini file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "doclib/qf_paths_files.h"
#include "foundation/qf_lists.h"
#include "foundation/qf_system.h"
#include "foundation/qf_strings.h"
#include "fuzz_session.h"
#include "plugin/vexa_install.h"
#include "plugin/vexa_local_settings.h"
#include "plugin/vexa_main_settings.h"

namespace {

const char *const kTarget = "local settings";

FdkStrings linesOf(const char *path) {
    FdkStrings lines{0, nullptr};
    qf_ReadFileAsLines(path, &lines);
    return lines;
}

bool namesTheMainSettings(const char *line) {
    const char *p = line[0] == ';' ? line + 1 : line;
    return qf_StrStartsWith(p, "MAIN_SETTINGS_PATH", 0);
}

// Every line the rewrite does not own is still there, in the same order.
void rewriteKeepsTheOtherLines() {
    FdkStrings before = linesOf(vexa_localSettingsPath);
    if (!vexa_RewriteMainSettingsPathLine("C:\\VEXA\\Elsewhere.fm"))
        fuzz::fault(kTarget, "the main settings path line was not rewritten");
    FdkStrings after = linesOf(vexa_localSettingsPath);
    uint32_t at = 0;
    for (uint32_t i = 0; i < before.len; i++) {
        if (namesTheMainSettings(before.val[i]))
            continue;
        while (at < after.len && !qf_StrEqual(after.val[at], before.val[i]))
            at++;
        if (at == after.len)
            fuzz::fault(kTarget, std::string("the rewrite lost the line \"") + before.val[i] + "\"");
        at++;
    }
    qf_StrListFree(&before);
    qf_StrListFree(&after);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    auto [kind, file] = fuzz::splitInput(data, size, 2);
    if (kind < 0)
        return 0;
    if (kind == 1) {
        // Start-up's first steps: the globals at their defaults, where the settings live, and the
        // user's folder made and filled when they live there.
        fuzz::writeFile(fuzz::clientFolder() / "VEXA.ini", file);
        vexa_InitGlobals();
        FdkStrings lines{0, nullptr};
        qf_ReadTextFileLines("C:\\VEXA\\VEXA.ini", &lines);
        int location = vexa_SettingsLocationFromIni(&lines);
        qf_StrListFree(&lines);
        if (location != vexa_settingsLocation)
            fuzz::fault(kTarget, "start-up and the ini reader disagree on the settings location");
        if (vexa_settingsLocation == VEXA_SETTINGS_PER_USER && !vexa_InstallUserSettings())
            fuzz::fault(kTarget, "the user's settings folder was not made");
        vexa_ReadLocalSettings(1);
        return 0;
    }
    // The settings read beside the plug-in, where the session's ini keeps them.
    fuzz::writeFile(fuzz::clientFolder() / "VEXA.ini", fuzz::shippedFiles().at("VEXA.ini"));
    fuzz::writeFile(fuzz::clientFolder() / "VEXA_Local_Settings.txt", file);
    vexa_InitGlobals();
    vexa_ReadLocalSettings(1);
    FdkStrings lines = vexa_LoadLocalSettingsLines(1);
    qf_StrListFree(&lines);
    rewriteKeepsTheOtherLines();
    vexa_ReadLocalSettings(1);
    return 0;
}
