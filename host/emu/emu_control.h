// What tests, benchmarks and vexa-host use to set up and inspect the emulated host.
#ifndef EMU_CONTROL_H
#define EMU_CONTROL_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "../fdk_client.h"

namespace emu {

// Drops every object and restores the session defaults (host 17.0, English, WYSIWYG View).
// Counters, injected failures and the platform settings are reset too.
void resetSession();

void setHostVersion(int major, int minor);

// ---- counters: calls per operation and per (operation, property number)
uint64_t counter(const std::string &op);
uint64_t counter(const std::string &op, int prop);
uint64_t countersTotal();
std::map<std::string, uint64_t> countersSnapshot();
void countersReset();

// ---- failures: the nth call (from 1, counted from now) of op fails with code; nth 0: every call.
// Gives the failure's number, by which failureCalls finds it.
uint64_t injectFailure(const std::string &op, uint64_t nth, int code);
// The calls of its operation that a failure has seen so far (it has failed one of them once they
// reach its nth, or 1 for nth 0); 0 for a failure cleared or never injected.
uint64_t failureCalls(uint64_t failure);
// An operation of the host kit, as a failure names it: a kit operation this library carries
// ("FdkSave") or "FileWrite" (the whole-file writes).
bool isHostOperation(const std::string &op);
void clearFailures();
// 0 normal; -88 the host answers busy; -1 no connection: every object operation fails so.
void setConnection(int code);

// ---- allocation
long liveBlocks();

// ---- encodings: whether start-up selected UTF-8 (FdkInitEncodings, FdkEnableUnicode (1),
// FdkSetEncoding ("UTF-8")).
bool utf8Selected();

// ---- console output of FdkPrintf
const std::string &console();
void clearConsole();

// ---- platform settings
void setRoot(const std::string &nativeRoot);   // where "C:\..." and "\..." paths live
void setClientDir(const std::string &windowsPath);
void setEnv(const std::string &name, const std::string &value);
void unsetEnv(const std::string &name);
void setClock(int64_t unixSeconds); // 0: the real clock
struct ProgramStart {
    std::string program;
    std::vector<std::string> arguments;
};
const std::vector<ProgramStart> &programStarts();
// Local time is UTC shifted by the offset (the machine's time zone until this is called).
void setUtcOffset(int seconds);
struct BeepMade {
    int frequency;
    int duration;
};
const std::vector<BeepMade> &beeps();

// ---- the client (plug-in)
// Loads a plug-in library: finds its four callbacks and the kit's client export, binds them.
// Answers "" on success, else a message saying what is missing.
std::string loadPlugin(const std::string &libraryPath);
// Binds callbacks linked into this program (tests of the plug-in's code without a library).
void bindClient(const std::string &name, const FdkClientCallbacks &callbacks);
bool clientBound();
// The name the client registered under ("VEXA").
std::string clientName();
// Unbinds the client; its library stays mapped for the rest of the process.
void unloadPlugin();
// Loads another client library beside the plug-in (a build tool, another plug-in): its
// F_ApiClientInit binds it under the name it gives, its F_ApiInitialize runs at once, and from
// then on FdkCallClient to that name reaches its F_ApiNotify as a client call (notification 13)
// and answers what it returns. "" on success, else why it cannot be loaded.
std::string loadOtherClient(const std::string &libraryPath);

// Calls into the client as the host does. Each call runs nested like the host's callbacks.
void callInitialize(int kind);
void callCommand(int command);
// Returns the value the client set through FdkSetReturnValue, or 0.
int callNotify(int notification, FdkObjectId docId, const std::string &text, int value);
int callDialogEvent(int dlgNum, int itemNum, int modifiers);

// Calls of FdkSetReturnValue made outside a callback.
uint64_t strayReturnValues();

} // namespace emu

#endif
