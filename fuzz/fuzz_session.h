// What the fuzz targets of the plug-in share (fuzz_session.cpp, built into each of them): a folder
// of their own, the shipped files in the plug-in's folder, and one session of the plug-in started
// as the host starts it, before the first input, outside its time limit (a start-up takes about a
// second). The inputs of a target run one after the other in that session.
#ifndef VEXA_FUZZ_SESSION_H
#define VEXA_FUZZ_SESSION_H

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "host/fdk_types.h"

namespace fuzz {

[[noreturn]] void fault(const char *target, const std::string &what);

std::string readFile(const std::filesystem::path &path);
void writeFile(const std::filesystem::path &path, const std::string &bytes);

// The plug-in's folder, C:\VEXA, as a native path.
std::filesystem::path clientFolder();
// The files the plug-in ships in its folder, read once from the sources.
const std::map<std::string, std::string> &shippedFiles();

// What a target's inputs share beyond the session (a document open for all of them), made once
// when the session has started. A target whose inputs need more defines it; by default nothing.
void prepareSession();

// Each input starts with none of the alerts the one before raised.
void nextInput();
// An input whose first byte chooses one of `ways` things the rest may be: the choice (0 to
// ways - 1) and the rest, the file handed over, after nextInput. The choice is -1 for an empty
// input, which has nothing to choose.
std::pair<int, std::string> splitInput(const uint8_t *data, size_t size, int ways);

// Closes every open document and book (the inputs share the session: each one starts without).
void closeEverything();
// An input's start as a new session's: nothing open, no scheme active, the globals and the local
// settings read anew.
void startAsNewSession();

// Runs an input twice: caches fill on the first run, so the second must keep no more host-kit
// blocks than the first (a fault of the target otherwise).
void runTwice(const char *target, const std::function<void()> &run);

// Saves the document or book as path in the file type (FdkSave with the default script): the id
// the save gave (0 on failure, FdkErrno set).
FdkObjectId saveAs(FdkObjectId obj, const std::string &path, int type);

// The bytes as a string, cut at the first NUL (the texts the plug-in is handed end there).
std::string text(const uint8_t *data, size_t size);

} // namespace fuzz

#endif
