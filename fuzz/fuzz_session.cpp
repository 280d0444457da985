// The session the fuzz targets of the plug-in share, started before the first input.
#include "fuzz_session.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "coloring/vexa_color_scheme.h"
#include "coloring/vexa_validation.h"
#include "filtering/vexa_filter_scheme.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_user.h"
#include "host/fdk.h"
#include "host/fdk_client.h"
#include "plugin/vexa_install.h"
#include "plugin/vexa_local_settings.h"

namespace fuzz {

namespace {

// The run's own folder (native path), made once; "C:\..." paths of the session live in it.
const std::filesystem::path &root() {
    // One folder per process, named by its id, so runs side by side keep apart; it is made on the
    // first call and returned as is after.
    static std::filesystem::path p;
    if (p.empty()) {
        p = std::filesystem::temp_directory_path() / ("vexa-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
    }
    return p;
}

// The host reset, the plug-in's folder laid anew with the shipped files, and the plug-in started.
// The alerts of the start-up are cleared.
void startPlugin() {
    emu::resetSession();
    // Removing the whole "C" tree drops what the last session left, documents and settings alike,
    // before the shipped files are written again.
    std::filesystem::remove_all(root() / "C");
    std::filesystem::create_directories(clientFolder());
    std::filesystem::create_directories(root() / "C" / "Users" / "Me" / "AppData");
    for (const auto &[name, text] : shippedFiles())
        writeFile(clientFolder() / name, text);
    // The files are laid before the client is bound and initialized, so the start-up reads the
    // shipped settings.
    emu::bindClient("VEXA", FdkClientCallbacks{F_ApiInitialize, F_ApiCommand, F_ApiNotify, F_ApiDialogEvent});
    emu::setRoot(root().string());
    emu::setClientDir("C:\\VEXA");
    emu::setEnv("APPDATA", "C:\\Users\\Me\\AppData");
    F_ApiInitialize(0);
    emu::clearAlerts();
}

} // namespace

void fault(const char *target, const std::string &what) {
    std::fprintf(stderr, "%s fuzz: %s\n", target, what.c_str());
    std::abort();
}

std::string readFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path clientFolder() { return root() / "C" / "VEXA"; }

const std::map<std::string, std::string> &shippedFiles() {
    static std::map<std::string, std::string> files;
    // Filled on the first call only; later sessions reuse these texts without reading the sources
    // again.
    if (files.empty()) {
        for (const char *name : {"VEXA.ini", "VEXA_Local_Settings.txt", "VEXA_MainSettings_LocalCopy.fm",
                                 "VEXA_MainSettings_Template.fm", "VEXA_Plugin_Report_Template.fm",
                                 "VEXA_Strings_General_English.fm", "VEXA_Strings_Dialogs_English.fm",
                                 "XPath_Error_Report_Template.fm", "QF_TranslationFileTemplate.fm"})
            files[name] = readFile(std::filesystem::path(VEXA_FUZZ_ROOT) / "resources" / name);
        // The settings stay in the plug-in's folder: no user folder is made.
        files["VEXA.ini"] = "SETTINGS_LOCATION=IN_CLIENT_FOLDER\n";
    }
    return files;
}

// A weak, empty default: a target that defines prepareSession, such as one that makes an output
// folder, replaces it at link time.
[[gnu::weak]] void prepareSession() {}

void nextInput() { emu::clearAlerts(); }

std::pair<int, std::string> splitInput(const uint8_t *data, size_t size, int ways) {
    nextInput();
    // An empty input has no choice byte and yields -1, which the targets skip.
    if (size == 0)
        return {-1, ""};
    // The first byte modulo ways is the choice; for example the bytes 23, 'a', 'b' with ways 10
    // give 3 and "ab".
    return {data[0] % ways, std::string(reinterpret_cast<const char *>(data + 1), size - 1)};
}

void closeEverything() {
    // The first open document is fetched anew after each close, as closing changes that list; a
    // failed close aborts, so the loop cannot spin on one document.
    for (FdkObjectId d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC); d; d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC))
        if (FdkClose(d, 1) != 0)
            fault("session", "a document does not close");
    for (FdkObjectId b = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_BOOK); b; b = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_BOOK))
        if (FdkClose(b, 1) != 0)
            fault("session", "a book does not close");
}

void startAsNewSession() {
    // Closing comes before the rules and schemes are freed and the globals reset, so no open
    // document is left holding them.
    closeEverything();
    vexa_FreeColorRules();
    vexa_FreeFilterRows();
    vexa_FreeValidationScheme();
    vexa_InitGlobals();
    vexa_ReadLocalSettings(0);
}

void runTwice(const char *target, const std::function<void()> &run) {
    run();
    // The count is taken after the first run, so caches that run fills are not counted; for
    // example 120 then 125 reports 5 unfreed blocks.
    long live = emu::liveBlocks();
    run();
    if (emu::liveBlocks() != live)
        fault(target, "host-kit blocks left unfreed: " + std::to_string(emu::liveBlocks() - live));
}

FdkObjectId saveAs(FdkObjectId obj, const std::string &path, int type) {
    FdkPropVals script = FdkGetSaveDefaultParams();
    // Only the file type of the default save script is changed.
    script.val[FdkGetPropIndex(&script, FDK_SAVE_FILE_TYPE)].propVal.u.ival = type;
    FdkPropVals returned{0, nullptr};
    // Cleared first so that FdkErrno after the call belongs to this save alone.
    FdkErrno = 0;
    FdkObjectId id = FdkSave(obj, path.c_str(), &script, &returned);
    // Both property lists are freed whether or not the save worked.
    FdkFreePropVals(&script);
    FdkFreePropVals(&returned);
    return id;
}

std::string text(const uint8_t *data, size_t size) {
    std::string s(reinterpret_cast<const char *>(data), size);
    // With no NUL, find gives npos and the whole string is kept.
    return s.substr(0, s.find('\0'));
}

} // namespace fuzz

// The session is started before the first input, outside its time limit, and the target's
// inputs prepared in it.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // The plug-in starts first because its folder is laid anew there; anything prepareSession made
    // before it would be removed.
    fuzz::startPlugin();
    fuzz::prepareSession();
    return 0;
}
