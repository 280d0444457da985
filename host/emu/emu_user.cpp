// Alerts answered by the scripted user.
#include <deque>

#include "../fdk_ui.h"
#include "emu_internal.h"
#include "emu_user.h"

namespace emu {

namespace {

struct User {
    std::deque<bool> alertAnswers;
    std::vector<AlertShown> alerts;
};

User &user() {
    static User u;
    return u;
}

void resetUser() { user() = User{}; }
EMU_ON_RESET(resetUser);

} // namespace

void answerAlerts(const std::vector<bool> &answers) {
    for (bool a : answers)
        user().alertAnswers.push_back(a);
}

const std::vector<AlertShown> &alerts() { return user().alerts; }
void clearAlerts() { user().alerts.clear(); }

} // namespace emu

int FdkAlert(const char *message, int kind) {
    if (int injected = emu::enter("FdkAlert")) {
        emu::outcome(injected);
        return -1;
    }
    emu::User &u = emu::user();
    emu::AlertShown shown{message ? message : "", kind, 0, false};
    if (kind == FDK_ALERT_YES_NO_YES || kind == FDK_ALERT_YES_NO_NO) {
        if (u.alertAnswers.empty()) {
            // Unscripted question: the default button, and the test sees it as unexpected.
            shown.unexpected = true;
            shown.result = kind == FDK_ALERT_YES_NO_YES ? 0 : -1;
        } else {
            shown.result = u.alertAnswers.front() ? 0 : -1;
            u.alertAnswers.pop_front();
        }
    }
    u.alerts.push_back(shown);
    emu::outcome(0);
    return shown.result;
}
