// The scripted user: alerts, prompts, choosers and Esc presses, and the log of what was shown.
#include <deque>

#include "../fdk_ui.h"
#include "emu_internal.h"
#include "emu_ui.h"

namespace emu {

namespace {

// One queued list chooser answer. It holds either an index (with entry unset) or an entry text to
// look up among the chooser's lines. answerListChooser stores any negative index as -1, which
// later cancels.
struct ListAnswer {
    int index = -1;
    std::optional<std::string> entry;
};

// The whole scripted state of one run. It holds FIFO queues of answers, which the Fdk calls below
// consume front first, the Esc script, and the logs of what was shown and what went differently.
struct User {
    std::deque<bool> alertAnswers;
    std::vector<AlertShown> alerts;
    std::deque<std::optional<std::string>> prompts;
    std::deque<std::optional<std::string>> files;
    std::deque<ListAnswer> lists;
    // Presses not yet used up. An FdkUserCancelled call that finds no scheduled press due takes
    // one of these.
    int escPending = 0;
    std::vector<uint64_t> escAtPoll; // poll numbers (counted from 1) that answer 1
    // Counts the FdkUserCancelled calls that were not stopped by an injected failure. The
    // escAtPoll entries are absolute values of this counter.
    uint64_t polls = 0;
    std::vector<Shown> shown;
    std::vector<std::string> problems;
};

// A function-local static, so the state exists on first use whatever order other files' statics
// are initialized in.
User &user() {
    static User u;
    return u;
}

// Assigning a fresh User empties every queue and log and sets polls back to 0, so poll numbers
// count from the start of the new run.
void resetUser() { user() = User{}; }
EMU_ON_RESET(resetUser);

// End-of-run checks, each appending its own problems to the list userProblems builds. The reset
// does not clear them, so registrations made at static initialization stay for every run.
std::vector<void (*)(std::vector<std::string> &)> &checks() {
    static std::vector<void (*)(std::vector<std::string> &)> c;
    return c;
}

std::string orEmpty(const char *s) { return s ? s : ""; }

// Unused answers of this module's queues.
void checkQueues(std::vector<std::string> &problems) {
    const User &u = user();
    // Adds a line only for a queue that is not empty. For example, two alert answers left over
    // give "2 alert answer(s) never asked for".
    auto left = [&problems](size_t n, const char *what) {
        if (n)
            problems.push_back(std::to_string(n) + " " + what + " never asked for");
    };
    left(u.alertAnswers.size(), "alert answer(s)");
    left(u.prompts.size(), "prompt answer(s)");
    left(u.files.size(), "file chooser answer(s)");
    left(u.lists.size(), "list chooser answer(s)");
    // Pending and scheduled presses are counted together: 1 pending press plus 2 scheduled ones
    // give "3 Esc press(es)".
    left(static_cast<size_t>(u.escPending) + u.escAtPoll.size(), "Esc press(es)");
}
// Registered at static initialization, so checkQueues runs inside every userProblems call.
UserCheckRegistrar checkRegistrar(checkQueues);

// The person at hand, set by the program: it outlives the resets of the runs.
Person &personAtHand() {
    static Person p;
    return p;
}

// Puts a question to the person at hand: shown without its answer, which comes with the record.
void showQuestion(Shown &s) {
    transcriptLines(describe(s));
    // Marks the question asked, so that recordShown later writes only its "-> answer" line instead
    // of writing the question again.
    s.asked = true;
}

// Answers a prompt or file chooser from its queue, or else by the person at hand; -1 and null on
// cancel. A chooser's answer is a full path, as the host's choosers give it: a relative one is
// made full against the current folder (typed and scripted alike).
int answerText(std::deque<std::optional<std::string>> &queue, char **out, Shown s) {
    // Cleared first, so a cancel or an unexpected question leaves the caller with null.
    if (out)
        *out = nullptr;
    std::optional<std::string> answer;
    // Precedence: a queued answer first, then the person at hand if one is set; otherwise the
    // question is unexpected, reported and cancelled.
    if (queue.empty() && personAtHand().text) {
        showQuestion(s);
        answer = personAtHand().text(s);
    } else if (queue.empty()) {
        s.unexpected = true;
        userProblem("unexpected " + describe(s));
    } else {
        answer = queue.front();
        queue.pop_front();
    }
    // Only a file chooser's answer is made a full path. A prompt's text stays as given, and a
    // cancel stays null.
    if (answer && s.kind == ShownKind::FileChooser)
        answer = fullPath(*answer);
    // The answer is quoted, so an empty answer (shown as "") stays distinct from "cancel".
    s.answer = answer ? "\"" + *answer + "\"" : "cancel";
    recordShown(s);
    if (!answer)
        return -1;
    if (out)
        *out = FdkStrCopy(answer->c_str());
    return 0;
}

} // namespace

// The result opens each describe line; "?" is returned for a value outside the enum.
const char *shownKindName(ShownKind k) {
    switch (k) {
    case ShownKind::Alert: return "alert";
    case ShownKind::Prompt: return "prompt";
    case ShownKind::FileChooser: return "file chooser";
    case ShownKind::ListChooser: return "list chooser";
    case ShownKind::Dialog: return "dialog";
    case ShownKind::Modeless: return "modeless dialog";
    }
    return "?";
}

std::string describe(const Shown &s) {
    // Appended piece by piece: GCC 12 warns falsely on chained string concatenation here.
    std::string line = shownKindName(s.kind);
    // Only dialogs print their number and resource. For an alert, number holds the alert kind and
    // is not printed.
    if (s.kind == ShownKind::Dialog || s.kind == ShownKind::Modeless)
        line.append(" ").append(std::to_string(s.number)).append(" ").append(escapeControls(s.resource));
    // An alert's line breaks are the host's, shown as such.
    line.append(" \"").append(escapeControls(s.text, s.kind == ShownKind::Alert)).append("\"");
    // Each line goes on its own indented row. A list chooser with entries a and b gives "    | a"
    // and then "    | b".
    for (const std::string &l : s.lines)
        line.append("\n    | ").append(escapeControls(l));
    // The answer row appears only once an answer is set. The userProblem messages built before
    // that show the question alone.
    if (!s.answer.empty())
        line.append("\n    -> ").append(escapeControls(s.answer));
    return line;
}

size_t recordShown(Shown s) {
    // Alerts, prompts and choosers are answered when they are recorded (a question put to the
    // person was shown already); dialogs write their own lines as they run.
    if (s.asked && s.kind != ShownKind::Dialog)
        transcriptLines("    -> " + escapeControls(s.answer));
    else if (s.kind != ShownKind::Dialog && s.kind != ShownKind::Modeless)
        transcriptLines(describe(s) + (s.unexpected ? "  (unexpected)" : ""));
    // Every kind is kept in the log, whatever was written to the transcript. The returned index
    // lets setShownAnswer change the answer afterwards.
    user().shown.push_back(std::move(s));
    return user().shown.size() - 1;
}

// An index out of range is ignored.
void setShownAnswer(size_t index, const std::string &answer) {
    if (index < user().shown.size())
        user().shown[index].answer = answer;
}
void userProblem(const std::string &what) { user().problems.push_back(what); }
void onUserCheck(void (*check)(std::vector<std::string> &)) { checks().push_back(check); }

const std::vector<Shown> &shown() { return user().shown; }

void setPerson(Person p) { personAtHand() = std::move(p); }
const Person &person() { return personAtHand(); }

std::string userProblems() {
    // Works on a copy, so calling this twice does not pile the checks' problems into the stored
    // list. Each call reruns every check against the current queues.
    std::vector<std::string> problems = user().problems;
    for (auto check : checks())
        check(problems);
    std::string text;
    for (const std::string &p : problems)
        text += escapeControls(p) + "\n";
    return text;
}

void answerAlerts(const std::vector<bool> &answers) {
    // Appended behind any answers still queued, so they answer later questions in order.
    for (bool a : answers)
        user().alertAnswers.push_back(a);
}

const std::vector<AlertShown> &alerts() { return user().alerts; }
void clearAlerts() { user().alerts.clear(); }

void answerPrompt(std::optional<std::string> text) { user().prompts.push_back(std::move(text)); }
void answerFileChooser(std::optional<std::string> path) { user().files.push_back(std::move(path)); }
// Any negative index becomes -1, which FdkChooseFromList takes as a plain cancel.
void answerListChooser(int index) { user().lists.push_back(ListAnswer{index < 0 ? -1 : index, std::nullopt}); }
void answerListChooser(const std::string &entry) { user().lists.push_back(ListAnswer{-1, entry}); }

void pressEsc(int count) {
    // A zero or negative count adds nothing.
    if (count > 0)
        user().escPending += count;
}

void pressEscAtPoll(uint64_t nth) {
    // Stored as an absolute poll number. After 5 polls, nth 2 stores 7, so the 7th
    // FdkUserCancelled call answers 1. An nth of 0 is ignored.
    if (nth > 0)
        user().escAtPoll.push_back(user().polls + nth);
}

} // namespace emu

int FdkAlert(const char *message, int kind) {
    // An injected failure returns -1 before any answer is consumed or anything is recorded.
    if (int injected = emu::enter("FdkAlert")) {
        emu::outcome(injected);
        return -1;
    }
    emu::User &u = emu::user();
    emu::AlertShown shown{message ? message : "", kind, 0, false};
    emu::Shown s;
    s.kind = emu::ShownKind::Alert;
    s.text = shown.text;
    s.number = kind;
    // Only the two Yes/No kinds take an answer. Every other kind returns 0 and is recorded as OK,
    // leaving the queue untouched.
    if (kind == FDK_ALERT_YES_NO_YES || kind == FDK_ALERT_YES_NO_NO) {
        if (u.alertAnswers.empty() && emu::personAtHand().yesNo) {
            // The person sees the question with its buttons; no answer is the safe one, No.
            s.lines.push_back("[Yes] [No]");
            emu::showQuestion(s);
            std::optional<bool> yes = emu::personAtHand().yesNo(s);
            // Yes gives 0. No, or nullopt at the end of the input, gives -1.
            shown.result = yes && *yes ? 0 : -1;
        } else if (u.alertAnswers.empty()) {
            // Unscripted question: the safe answer, No, whatever the default button; the test
            // sees it as unexpected.
            shown.unexpected = true;
            shown.result = -1;
            emu::userProblem("unexpected question: \"" + shown.text + "\" (answered No)");
        } else {
            // true gives 0 (Yes) and false gives -1 (No), whichever button the kind makes the
            // default.
            shown.result = u.alertAnswers.front() ? 0 : -1;
            u.alertAnswers.pop_front();
        }
        s.answer = shown.result == 0 ? "Yes" : "No";
    } else {
        s.answer = "OK";
    }
    // Copied over so the shown log and the alerts log agree on which questions were unexpected.
    s.unexpected = shown.unexpected;
    u.alerts.push_back(shown);
    emu::recordShown(std::move(s));
    // The outcome is 0 even for a No or an unexpected question; the answer reaches the caller only
    // through the result.
    emu::outcome(0);
    return shown.result;
}

int FdkPromptString(char **out, const char *defaultText, const char *prompt) {
    if (int injected = emu::enter("FdkPromptString")) {
        if (out)
            *out = nullptr;
        emu::outcome(injected);
        return -1;
    }
    emu::Shown s;
    s.kind = emu::ShownKind::Prompt;
    s.text = emu::orEmpty(prompt);
    // A default appears only when it is non-empty, as a "default: ..." line. It is never returned
    // as the answer.
    if (defaultText && *defaultText)
        s.lines.push_back("default: " + std::string(defaultText));
    int r = emu::answerText(emu::user().prompts, out, std::move(s));
    emu::outcome(0);
    return r;
}

namespace {

// Shared by both chooser calls, with op naming the call for failure injection. The order is
// injection first, then the mode check, then the answer.
int chooseFile(const char *op, char **out, const char *title, const char *start, const char *defaultName,
               int mode) {
    if (int injected = emu::enter(op)) {
        if (out)
            *out = nullptr;
        emu::outcome(injected);
        return -1;
    }
    // Any mode other than file or folder fails before the queue is touched, so no answer is used
    // up.
    if (mode != FDK_CHOOSE_FILE && mode != FDK_CHOOSE_FOLDER) {
        if (out)
            *out = nullptr;
        emu::outcome(FDK_E_BAD_ARGUMENT);
        return -1;
    }
    emu::Shown s;
    s.kind = emu::ShownKind::FileChooser;
    s.text = emu::orEmpty(title);
    s.number = mode;
    // For example, folder mode with start /tmp and no default name gives "folder, start: /tmp".
    s.lines.push_back(std::string(mode == FDK_CHOOSE_FOLDER ? "folder" : "file") +
                      ", start: " + emu::orEmpty(start) +
                      (defaultName && *defaultName ? ", name: " + std::string(defaultName) : ""));
    int r = emu::answerText(emu::user().files, out, std::move(s));
    emu::outcome(0);
    return r;
}

} // namespace

int FdkChooseFile(char **out, const char *title, const char *startPath, int mode) {
    return chooseFile("FdkChooseFile", out, title, startPath, nullptr, mode);
}

int FdkChooseFileEx(char **out, const char *title, const char *startFolder, const char *defaultName, int mode,
                    const char *helpLink, const char *filter) {
    (void)helpLink;
    (void)filter;
    return chooseFile("FdkChooseFileEx", out, title, startFolder, defaultName, mode);
}

// Returns the chosen index, or -1 for a cancel, an unknown entry, an out-of-range index or an
// injected failure.
int FdkChooseFromList(const char *title, const FdkStrings *entries) {
    if (int injected = emu::enter("FdkChooseFromList")) {
        emu::outcome(injected);
        return -1;
    }
    emu::Shown s;
    s.kind = emu::ShownKind::ListChooser;
    s.text = emu::orEmpty(title);
    // A null entries list gives a chooser with no lines.
    for (uint32_t i = 0; entries && i < entries->len; i++)
        s.lines.push_back(emu::orEmpty(entries->val[i]));
    auto &queue = emu::user().lists;
    int chosen = -1;
    if (queue.empty() && emu::personAtHand().entry) {
        // The person sees the entries numbered, as a pick counts them.
        emu::Shown numbered = s;
        for (size_t i = 0; i < numbered.lines.size(); i++)
            numbered.lines[i] = std::to_string(i) + " " + numbered.lines[i];
        emu::showQuestion(numbered);
        // Set by hand, because showQuestion marked only the numbered copy.
        s.asked = true;
        std::optional<int> index = emu::personAtHand().entry(s);
        // An index outside 0 to size-1 becomes a cancel without a problem being reported.
        chosen = index && *index >= 0 && *index < static_cast<int>(s.lines.size()) ? *index : -1;
    } else if (queue.empty()) {
        s.unexpected = true;
        emu::userProblem("unexpected " + emu::describe(s));
    } else {
        emu::ListAnswer a = queue.front();
        queue.pop_front();
        if (a.entry) {
            // The first match wins: with entries x, y, x and the text x, index 0 is chosen.
            for (size_t i = 0; i < s.lines.size() && chosen < 0; i++)
                if (s.lines[i] == *a.entry)
                    chosen = static_cast<int>(i);
            if (chosen < 0)
                emu::userProblem("list chooser \"" + s.text + "\" has no entry \"" + *a.entry + "\"");
        } else if (a.index >= static_cast<int>(s.lines.size())) {
            emu::userProblem("list chooser \"" + s.text + "\" has no entry " + std::to_string(a.index));
        } else {
            chosen = a.index;
        }
    }
    s.answer = chosen < 0 ? "cancel" : "\"" + s.lines[chosen] + "\"";
    emu::recordShown(std::move(s));
    emu::outcome(0);
    return chosen;
}

int FdkUserCancelled(void) {
    // An injected failure answers 0, not cancelled, and is not counted as a poll.
    if (int injected = emu::enter("FdkUserCancelled")) {
        emu::outcome(injected);
        return 0;
    }
    emu::User &u = emu::user();
    // Counted before the search, so the first call is poll 1, matching pressEscAtPoll's numbering.
    u.polls++;
    int pressed = 0;
    // Only the first entry equal to this poll number is removed and used.
    for (size_t i = 0; i < u.escAtPoll.size(); i++) {
        if (u.escAtPoll[i] == u.polls) {
            u.escAtPoll.erase(u.escAtPoll.begin() + static_cast<long>(i));
            pressed = 1;
            break;
        }
    }
    // A pending press is used only on a poll without a scheduled one, so a single call never uses
    // up two presses.
    if (!pressed && u.escPending > 0) {
        u.escPending--;
        pressed = 1;
    }
    emu::outcome(0);
    return pressed;
}
