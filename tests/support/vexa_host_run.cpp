// Runs vexa-host on a plug-in library with a script.
#include "vexa_host_run.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

// The file name joins the process id, the current test's name and a per-process counter, so
// parallel processes and repeated calls in one test never share a script file.
HostRun runVexaHost(const std::string &plugin, const std::string &script, const std::string &args) {
    // One file per call, also across test processes that run at the same time.
    static int calls = 0;
    std::string path = ::testing::TempDir() + "/vexa_host_" + std::to_string(::getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                       std::to_string(++calls) + ".script";
    std::ofstream(path) << script;
    // "2>&1" makes the pipe carry stderr as well, so out holds both streams in the order the host
    // wrote them.
    std::string cmd = std::string(VEXA_HOST_EXE) + " --plugin " + plugin + " " + args + " " + path + " 2>&1";
    HostRun r{0, ""};
    FILE *p = popen(cmd.c_str(), "r");
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        r.out.append(buf, n);
    int rc = pclose(p);
    // A host ended by a signal has no exit status, so -1 is stored instead.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::remove(path.c_str());
    return r;
}

// Only '/' is replaced by '\'; nothing else changes, so "/tmp/a" becomes "\tmp\a".
std::string hostPath(const std::string &nativePath) {
    std::string s = nativePath;
    for (char &c : s)
        if (c == '/')
            c = '\\';
    return s;
}

std::string readNativeFile(const std::filesystem::path &path) {
    std::ostringstream s;
    // The whole file is streamed in binary mode; a file that cannot be opened leaves the result
    // empty.
    s << std::ifstream(path, std::ios::binary).rdbuf();
    return s.str();
}
