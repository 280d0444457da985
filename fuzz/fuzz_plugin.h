// What the fuzz targets of the plug-in share: a folder of their own, the shipped files in the
// plug-in's folder, and a session of the plug-in started as the host starts it.
#ifndef VEXA_FUZZ_PLUGIN_H
#define VEXA_FUZZ_PLUGIN_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>

#include "host/emu/emu_control.h"
#include "host/emu/emu_user.h"
#include "host/fdk.h"
#include "host/fdk_client.h"

namespace fuzz {

[[noreturn]] inline void fault(const char *target, const std::string &what) {
    std::fprintf(stderr, "%s fuzz: %s\n", target, what.c_str());
    std::abort();
}

inline std::string readFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The run's own folder (native path), made once; "C:\..." paths of the session live in it.
inline const std::filesystem::path &root() {
    static std::filesystem::path p;
    if (p.empty()) {
        p = std::filesystem::temp_directory_path() / ("vexa-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
    }
    return p;
}

// The plug-in's folder, C:\VEXA, as a native path.
inline std::filesystem::path clientFolder() { return root() / "C" / "VEXA"; }

// The files the plug-in ships in its folder, read once from the sources.
inline const std::map<std::string, std::string> &shippedFiles() {
    static std::map<std::string, std::string> files;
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

// A new session: the host reset, the plug-in's folder laid anew with the shipped files and the
// given ones over them, and the plug-in started. The alerts of the start-up are cleared.
inline void startPlugin(const std::map<std::string, std::string> &overrides = {}) {
    emu::resetSession();
    std::filesystem::remove_all(root() / "C");
    std::filesystem::create_directories(clientFolder());
    std::filesystem::create_directories(root() / "C" / "Users" / "Me" / "AppData");
    for (const auto &[name, text] : shippedFiles())
        if (!overrides.count(name))
            writeFile(clientFolder() / name, text);
    for (const auto &[name, text] : overrides)
        writeFile(clientFolder() / name, text);
    emu::bindClient("VEXA", FdkClientCallbacks{F_ApiInitialize, F_ApiCommand, F_ApiNotify, F_ApiDialogEvent});
    emu::setRoot(root().string());
    emu::setClientDir("C:\\VEXA");
    emu::setEnv("APPDATA", "C:\\Users\\Me\\AppData");
    F_ApiInitialize(0);
    emu::clearAlerts();
}

// The session the inputs of a target share, started by the first: a target whose inputs each need
// a session of their own calls startPlugin instead (a start-up takes about a second).
inline void startPluginOnce(const std::map<std::string, std::string> &overrides = {}) {
    static bool started = false;
    if (!started)
        startPlugin(overrides);
    started = true;
    emu::clearAlerts();
}

// Closes every open document and book (a session shared by the inputs starts each one without).
inline void closeEverything() {
    for (FdkObjectId d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC); d; d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC))
        if (FdkClose(d, 1) != 0)
            fault("session", "a document does not close");
    for (FdkObjectId b = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_BOOK); b; b = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_BOOK))
        if (FdkClose(b, 1) != 0)
            fault("session", "a book does not close");
}

// The bytes as a string, cut at the first NUL (the texts the plug-in is handed end there).
inline std::string text(const uint8_t *data, size_t size) {
    std::string s(reinterpret_cast<const char *>(data), size);
    return s.substr(0, s.find('\0'));
}

} // namespace fuzz

#endif
