// What the job benchmarks share: a scratch folder of the run (removed at exit) and a fresh
// session as a run of the plug-in starts one.
#ifndef VEXA_BENCH_SESSION_H
#define VEXA_BENCH_SESSION_H

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/qf_translate.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_internal.h" // the path mapping

namespace bench {

// The run's scratch folder, made at first use and removed at exit.
inline std::string folder() {
    static std::string dir;
    if (dir.empty()) {
        dir = (std::filesystem::temp_directory_path() / "vexa-bench-XXXXXX").string();
        if (!mkdtemp(dir.data()))
            dir = std::filesystem::temp_directory_path().string();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
    }
    return dir;
}

inline std::string inFolder(const std::string &name) { return folder() + "/" + name; }

// A session as a run of the plug-in starts one: the host reset, the client folder holding the
// plug-in's files (the English messages, the error report's template), translation on and no
// message read yet.
inline void newSession() {
    emu::resetSession();
    emu::setClientDir(emu::windowsPath(folder()));
    qf_TranslationShutdown();
    qf_TranslationInit("VEXA", "", "English");
}

} // namespace bench

#endif
