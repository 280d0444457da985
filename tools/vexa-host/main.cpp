// vexa-host: the host application's stand-in. Loads a plug-in library into the emulated host kit
// and calls it as the host does.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/emu/emu_control.h"
#include "host/fdk.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: vexa-host [--plugin LIBRARY] [--host-version MAJOR[.MINOR]]\n"
                 "  --plugin LIBRARY   the plug-in library to load (default: VEXA_FM2022 of this build)\n"
                 "  --host-version V   the host version the session reports (default 17.0)\n");
}

} // namespace

int main(int argc, char **argv) {
    std::string plugin = std::string(VEXA_DELIVERABLE_DIR) + "/VEXA_FM2022.so";
    int major = 17, minor = 0;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--plugin" && i + 1 < argc) {
            plugin = argv[++i];
        } else if (a == "--host-version" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d.%d", &major, &minor) < 1) {
                usage();
                return 2;
            }
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "vexa-host: unknown argument %s\n", a.c_str());
            usage();
            return 2;
        }
    }

    emu::setHostVersion(major, minor);
    std::string error = emu::loadPlugin(plugin);
    if (!error.empty()) {
        std::fprintf(stderr, "vexa-host: %s\n", error.c_str());
        return 1;
    }
    std::printf("vexa-host: host %d.%d, loaded %s\n", major, minor, plugin.c_str());
    emu::callInitialize(0);
    std::printf("vexa-host: plug-in initialised (UTF-8 %s)\n", emu::utf8Selected() ? "selected" : "not selected");
    if (!emu::console().empty())
        std::printf("%s", emu::console().c_str());
    emu::unloadPlugin();
    return 0;
}
