// Runs vexa-host on a plug-in library with a script, as the end-to-end tests do.
#ifndef VEXA_TEST_VEXA_HOST_RUN_H
#define VEXA_TEST_VEXA_HOST_RUN_H

#include <filesystem>
#include <string>

struct HostRun {
    int status;      // vexa-host's exit status, -1 when it did not exit
    std::string out; // stdout and stderr together
};

// The script goes through a file of its own (tests run in parallel); args go before it.
HostRun runVexaHost(const std::string &plugin, const std::string &script, const std::string &args = "");
// A path of this machine in the host's form (vexa-host's default root "/"): "/tmp/a" is "\tmp\a".
std::string hostPath(const std::string &nativePath);
inline std::string hostPath(const std::filesystem::path &nativePath) { return hostPath(nativePath.string()); }
inline std::string hostPath(const char *nativePath) { return hostPath(std::string(nativePath)); }
// A file of this machine, byte for byte; empty when it cannot be read.
std::string readNativeFile(const std::filesystem::path &path);

#endif
