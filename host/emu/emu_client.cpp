// The client: loading a plug-in library, binding its callbacks, calling into it as the host does.
#include <dlfcn.h>

#include "emu_control.h"
#include "emu_internal.h"
#include "emu_user.h"

namespace emu {

void resetObjects();
void resetEncodings();
void resetPlatform();

namespace {

struct Frame {
    int returnValue = 0;
    bool set = false;
};

// Process-wide state of the one bound plug-in: name stays "VEXA" until bindClient replaces it, and
// callbacks hold null pointers until something binds them, so each call* function below does
// nothing.
struct Client {
    std::string name = "VEXA";
    FdkClientCallbacks callbacks{};
    bool bound = false;
    void *library = nullptr;
    std::vector<Frame> frames; // callbacks now running, innermost last
    uint64_t strayReturns = 0;
};

Client &client() {
    static Client c;
    return c;
}

// Pushes a fresh frame for the length of one callback and pops it on scope exit, so nested
// callbacks each get their own frame and FdkSetReturnValue writes to the innermost; value must be
// read while the guard lives, which "return frame.value()" does because the return value is
// computed before the destructor runs.
struct FrameGuard {
    FrameGuard() { client().frames.push_back(Frame{}); }
    ~FrameGuard() { client().frames.pop_back(); }
    int value() const { return client().frames.back().returnValue; }
};

// Set while another client's library binds itself: FdkRegisterClient then registers it beside
// the plug-in instead of as the plug-in.
struct OtherBinding {
    bool loading = false;
    bool bound = false;
    FdkClientCallbacks callbacks{};
};

OtherBinding &otherBinding() {
    static OtherBinding b;
    return b;
}

// Registers another client's callbacks under its name: a call to it is its notification 13.
void bindOtherClient(const std::string &name, const FdkClientCallbacks &callbacks) {
    // Setting bound is what lets loadOtherClient tell that F_ApiClientInit really registered.
    otherBinding().bound = true;
    otherBinding().callbacks = callbacks;
    // The notify pointer is captured by value, so resetting otherBinding() for a later load does
    // not change what this registered name reaches.
    FdkNotifyFn notify = callbacks.notify;
    registerTestClient(name, [notify](const std::string &text) {
        // Each call gets its own frame, so the client's FdkSetReturnValue during notification 13
        // becomes the answer, or 0 if it sets none.
        FrameGuard frame;
        std::string buffer = text; // the callback takes a writable text
        notify(13, 0, &buffer[0], 0);
        return frame.value();
    });
}

} // namespace

std::string loadOtherClient(const std::string &libraryPath) {
    void *lib = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char *err = dlerror();
        return "cannot load the client library " + libraryPath + ": " + (err ? err : "unknown error");
    }
    auto clientInit = reinterpret_cast<int (*)(int)>(dlsym(lib, "F_ApiClientInit"));
    if (!clientInit)
        return "the client library " + libraryPath + " does not export F_ApiClientInit";
    OtherBinding &b = otherBinding();
    // Cleared first so that a bound flag left from an earlier load cannot make the check below
    // pass.
    b = OtherBinding{};
    // While loading is true, FdkRegisterClient routes the library's registration to
    // bindOtherClient instead of replacing the plug-in.
    b.loading = true;
    int rc = clientInit(FDK_KIT_VERSION);
    b.loading = false;
    // Both are needed: a zero return without a registration still fails, as does a registration
    // followed by a nonzero return.
    if (rc != 0 || !b.bound)
        return "the client library " + libraryPath + " did not bind its callbacks";
    // The library stays mapped for the rest of the process, as a host keeps its clients.
    FrameGuard frame;
    // Run inside a frame so that FdkSetReturnValue called from F_ApiInitialize is not counted as
    // stray.
    b.callbacks.initialize(0);
    return "";
}

std::string loadPlugin(const std::string &libraryPath) {
    // The current plug-in is unbound first, so a load that fails at any step leaves no plug-in
    // bound.
    unloadPlugin();
    void *lib = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char *err = dlerror();
        return "cannot load the plug-in library " + libraryPath + ": " + (err ? err : "unknown error");
    }
    // The index in names matches syms: 0-3 are the four callbacks, 4 is the client export.
    const char *names[] = {"F_ApiInitialize", "F_ApiCommand", "F_ApiNotify", "F_ApiDialogEvent",
                           "F_ApiClientInit"};
    void *syms[5];
    std::string missing;
    for (int i = 0; i < 5; i++) {
        syms[i] = dlsym(lib, names[i]);
        if (!syms[i])
            missing += std::string(missing.empty() ? "" : ", ") + names[i];
    }
    if (!missing.empty()) {
        return "the plug-in library " + libraryPath + " does not export " + missing;
    }
    client().library = lib;
    auto clientInit = reinterpret_cast<int (*)(int)>(syms[4]);
    if (clientInit(FDK_KIT_VERSION) != 0 || !client().bound) {
        unloadPlugin();
        return "the plug-in library " + libraryPath + " did not bind its callbacks";
    }
    // The library must have bound its own four exports.
    const FdkClientCallbacks &cb = client().callbacks;
    // Pointer comparison: binding functions other than this library's own exports is refused even
    // if all four are non-null.
    if (reinterpret_cast<void *>(cb.initialize) != syms[0] || reinterpret_cast<void *>(cb.command) != syms[1] ||
        reinterpret_cast<void *>(cb.notify) != syms[2] || reinterpret_cast<void *>(cb.dialogEvent) != syms[3]) {
        unloadPlugin();
        return "the plug-in library " + libraryPath + " bound callbacks other than its exports";
    }
    return "";
}

// No checks here; FdkRegisterClient validates before calling, while tests binding linked-in code
// call this directly.
void bindClient(const std::string &name, const FdkClientCallbacks &callbacks) {
    client().name = name;
    client().callbacks = callbacks;
    client().bound = true;
}

bool clientBound() { return client().bound; }

std::string clientName() { return client().name; }

void unloadPlugin() {
    Client &c = client();
    c.bound = false;
    // Clearing the callbacks makes every call* function a no-op until the next bind.
    c.callbacks = FdkClientCallbacks{};
    // The library stays mapped, as a host keeps its clients for the session: what the plug-in
    // still holds in its globals stays reachable.
    c.library = nullptr;
}

// With no callback bound nothing is pushed or called.
void callInitialize(int kind) {
    if (!client().callbacks.initialize)
        return;
    FrameGuard frame;
    client().callbacks.initialize(kind);
}

void callCommand(int command) {
    if (!client().callbacks.command)
        return;
    FrameGuard frame;
    client().callbacks.command(command);
}

int callNotify(int notification, FdkObjectId docId, const std::string &text, int value) {
    if (!client().callbacks.notify)
        return 0;
    FrameGuard frame;
    std::string buffer = text; // the callback takes a writable text
    client().callbacks.notify(notification, docId, &buffer[0], value);
    // Reads the innermost frame before the guard pops it; 0 when the callback never set a value.
    return frame.value();
}

int callDialogEvent(int dlgNum, int itemNum, int modifiers) {
    if (!client().callbacks.dialogEvent)
        return 0;
    FrameGuard frame;
    client().callbacks.dialogEvent(dlgNum, itemNum, modifiers);
    return frame.value();
}

uint64_t strayReturnValues() { return client().strayReturns; }

void setHostVersion(int major, int minor) {
    session().hostMajor = major;
    session().hostMinor = minor;
}

namespace {
// Hooks run in the order registered; registering one hook twice runs it twice.
std::vector<void (*)()> &resetHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}
} // namespace

void onReset(void (*hook)()) { resetHooks().push_back(hook); }

// Registered hooks run before the fixed resets; the client's binding and name are not touched, so
// a loaded plug-in stays bound across resets.
void resetSession() {
    for (auto hook : resetHooks())
        hook();
    resetObjects();
    countersReset();
    clearFailures();
    setConnection(0);
    clearConsole();
    resetEncodings();
    resetPlatform();
    client().strayReturns = 0;
}

} // namespace emu

// All four callbacks are required, else -1; while another client loads, a non-empty name is
// required too, whereas the plug-in falls back to "VEXA" for a null or empty name.
int FdkRegisterClient(const char *clientName, const FdkClientCallbacks *callbacks) {
    if (!callbacks || !callbacks->initialize || !callbacks->command || !callbacks->notify ||
        !callbacks->dialogEvent)
        return -1;
    if (emu::otherBinding().loading) {
        if (!clientName || !*clientName)
            return -1;
        emu::bindOtherClient(clientName, *callbacks);
        return 0;
    }
    emu::bindClient(clientName && *clientName ? clientName : "VEXA", *callbacks);
    return 0;
}

char *FdkGetClientName(void) {
    emu::enter("FdkGetClientName");
    emu::outcome(0);
    return FdkStrCopy(emu::client().name.c_str());
}

void FdkSetReturnValue(int value) {
    emu::enter("FdkSetReturnValue");
    auto &frames = emu::client().frames;
    // Outside every callback there is no frame to write to, so the call is only counted.
    if (frames.empty()) {
        emu::client().strayReturns++;
        return;
    }
    // The innermost frame takes the value; a second call in the same callback overwrites the
    // first.
    frames.back().returnValue = value;
    frames.back().set = true;
}
