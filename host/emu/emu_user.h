// The scripted user: answers to the host's questions, and what the host showed.
#ifndef EMU_USER_H
#define EMU_USER_H

#include <string>
#include <vector>

namespace emu {

struct AlertShown {
    std::string text;
    int kind;
    int result;
    bool unexpected; // a question the script had no answer for
};

// Queues answers (true Yes, false No) for the next Yes/No alerts, in order.
void answerAlerts(const std::vector<bool> &answers);
const std::vector<AlertShown> &alerts();
void clearAlerts();

} // namespace emu

#endif
