// Notifications the client requested, client calls to the plug-in (notification 13), and the
// plug-in's own calls to other clients.
#include <algorithm>
#include <map>

#include "../fdk_ui.h"
#include "emu_control.h"
#include "emu_internal.h"
#include "emu_user.h"

namespace emu {

namespace {

constexpr int kClientCall = 13;

// Session state, replaced whole by the reset hook.
struct Notifications {
    std::vector<int> requested; // in order of the first request
    // Handlers for FdkCallClient, keyed upper-case so a lookup ignores ASCII case; messages logs
    // each FdkCallClient call in the order made.
    std::map<std::string, std::function<int(const std::string &)>> clients; // keyed by upper-case name
    std::vector<ClientMessage> messages;
};

Notifications &state() {
    static Notifications n;
    return n;
}

void resetNotifications() { state() = Notifications{}; }
EMU_ON_RESET(resetNotifications);

// Only ASCII a-z change, so "Abc" becomes "ABC" while bytes above 127, such as UTF-8, pass through
// as they are.
std::string upper(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool isRequested(int n) {
    const auto &r = state().requested;
    return std::find(r.begin(), r.end(), n) != r.end();
}

} // namespace

std::vector<int> requestedNotifications() { return state().requested; }

void requestNotification(int n) {
    // A number already requested is not added again, which keeps the order of first requests.
    if (!isRequested(n))
        state().requested.push_back(n);
}

bool notificationRequested(int n) { return isRequested(n); }

void notify(int notification, FdkObjectId docId, const std::string &text, int value) {
    raiseNotification(notification, docId, text, value, nullptr);
}

// Delivers only when the notification was requested and a client is bound; otherwise it returns 0
// and sets delivered to false, so a returned 0 alone cannot tell a skipped call from a client that
// answered 0.
int raiseNotification(int notification, FdkObjectId docId, const std::string &text, int value, bool *delivered) {
    bool deliver = isRequested(notification) && clientBound();
    if (delivered)
        *delivered = deliver;
    return deliver ? callNotify(notification, docId, text, value) : 0;
}

int clientCall(const std::string &text, bool *delivered) {
    // A client call always goes to the session's active document with value 0.
    return raiseNotification(kClientCall, session().activeDoc, text, 0, delivered);
}

void registerTestClient(const std::string &name, std::function<int(const std::string &)> answer) {
    state().clients[upper(name)] = std::move(answer);
}

const std::vector<ClientMessage> &clientMessages() { return state().messages; }

} // namespace emu

int FdkRequestNotification(int notification, int on) {
    if (int injected = emu::enter("FdkRequestNotification"))
        return emu::outcome(injected);
    auto &r = emu::state().requested;
    if (on)
        emu::requestNotification(notification);
    else
        r.erase(std::remove(r.begin(), r.end(), notification), r.end());
    return emu::outcome(0);
}

int FdkCallClient(const char *clientName, const char *text) {
    if (int injected = emu::enter("FdkCallClient")) {
        emu::outcome(injected);
        return 0;
    }
    std::string name = clientName ? clientName : "";
    std::string message = text ? text : "";
    auto &clients = emu::state().clients;
    auto it = clients.find(emu::upper(name));
    int result = 0;
    int code = 0;
    // The transcript entry opens before the handler runs and closes after it with the result.
    emu::transcriptBegin(emu::escapeControls("client " + name + " <- \"" + message + "\""));
    if (it != clients.end()) {
        // A registered name whose handler is empty answers 0 and does not fail.
        result = it->second ? it->second(message) : 0;
    } else if (!name.empty() && emu::upper(name) == emu::upper(emu::clientName())) {
        // A call to the plug-in's own name reaches it as a client call.
        bool delivered = false;
        // The plug-in's own name reaches it only if it requested notification 13; otherwise the
        // call fails as if the client were unknown.
        result = emu::clientCall(message, &delivered);
        if (!delivered)
            code = FDK_E_UNKNOWN_CLIENT;
    } else {
        code = FDK_E_UNKNOWN_CLIENT;
    }
    // Each call is logged, failed ones too, under the name as the caller wrote it rather than
    // upper-cased.
    emu::state().messages.push_back(emu::ClientMessage{name, message, result});
    emu::transcriptEnd(" = " + std::to_string(result));
    emu::outcome(code);
    // The result comes back even when code records a failure; an unknown client gives 0.
    return result;
}
