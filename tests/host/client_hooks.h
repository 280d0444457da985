// A client bound in place of the plug-in: its four callbacks run the test's functions.
#ifndef VEXA_TEST_CLIENT_HOOKS_H
#define VEXA_TEST_CLIENT_HOOKS_H

#include <functional>
#include <string>

#include "host/emu/emu_control.h"

struct ClientHooks {
    std::function<void(int)> command;
    std::function<void(int, FdkObjectId, const std::string &, int)> notify;
    std::function<void(int, int, int)> dialogEvent;

    static ClientHooks &current() {
        static ClientHooks h;
        return h;
    }
    // Binds the hooks as the session's client; the previous hooks are dropped.
    static ClientHooks &bind() {
        current() = ClientHooks{};
        FdkClientCallbacks cb{[](int) {},
                              [](int n) {
                                  if (current().command)
                                      current().command(n);
                              },
                              [](int n, FdkObjectId doc, char *text, int value) {
                                  if (current().notify)
                                      current().notify(n, doc, text ? text : "", value);
                              },
                              [](int d, int i, int m) {
                                  if (current().dialogEvent)
                                      current().dialogEvent(d, i, m);
                              }};
        emu::bindClient("VEXA", cb);
        return current();
    }
};

#endif
