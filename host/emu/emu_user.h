// The scripted user and the host's user side as tests and vexa-host see it: answers to the host's
// questions, dialog actions, commands chosen, client calls, and what the host showed.
#ifndef EMU_USER_H
#define EMU_USER_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../fdk_types.h"

namespace emu {

// ---------------------------------------------------------------- what the user was shown

enum class ShownKind { Alert, Prompt, FileChooser, ListChooser, Dialog, Modeless };
const char *shownKindName(ShownKind k);

struct Shown {
    ShownKind kind = ShownKind::Alert;
    std::string text;               // alert text, prompt, chooser title, dialog title
    std::vector<std::string> lines; // a dialog's shown labels and texts; a list chooser's entries
    std::string answer;             // "Yes", "No", "OK", the text or path given, "cancel", ...
    int number = 0;                 // dialog number; alert kind
    std::string resource;           // dialog resource name
    bool unexpected = false;        // the script had nothing for it
    bool asked = false;             // put to the person at hand, who answered it
};
// Everything shown, in order.
const std::vector<Shown> &shown();
// One line per shown thing, for printing ("alert: Done.", "dialog 1222 \"Title\": ..."), the
// plug-in's texts with their control characters escaped (an alert keeps its line breaks).
std::string describe(const Shown &s);
// A text of the plug-in as the terminal shows it: control characters escaped (\t, \n, \x01,
// \u009b), the rest as it is; withLines keeps line ends (console output).
std::string escapeControls(const std::string &text, bool withLines = false);

// ---------------------------------------------------------------- the transcript

// What the user sees, written as it happens to a sink (vexa-host prints it): each alert, prompt
// and chooser with its answer; each dialog as it opens, every action carried out in it and the
// items that action changed; the status window's changes; the plug-in's console output; its
// calls to other clients. Without a sink nothing is written (the logs here hold it all anyway).
void setTranscript(std::function<void(const std::string &text)> sink);
bool transcriptOn();
// Writes whole lines (a last newline is added when missing).
void transcriptLines(const std::string &text);
// A line whose end waits for an outcome: its head now, its tail when the outcome is known. When
// something else was written in between, the whole line is written again with its tail.
void transcriptBegin(const std::string &head);
void transcriptEnd(const std::string &tail);
// Ends a console line the plug-in left open.
void transcriptFlush();

// What went differently than scripted: unexpected questions and dialogs, dialogs left open when
// the script ran out, and answers the plug-in never asked for. "" when all went as scripted.
std::string userProblems();

// ---------------------------------------------------------------- alerts

struct AlertShown {
    std::string text;
    int kind;
    int result;
    bool unexpected; // a question the script had no answer for
};

// Queues answers (true Yes, false No) for the next Yes/No alerts, in order. An unscripted
// question gets the safe answer, No (whatever its default button), and is reported.
void answerAlerts(const std::vector<bool> &answers);
const std::vector<AlertShown> &alerts();
void clearAlerts();

// ---------------------------------------------------------------- prompts and choosers

// Each queues the answer to the next question of its kind; nullopt (or -1) cancels. An unscripted
// question is cancelled and reported.
void answerPrompt(std::optional<std::string> text);
void answerFileChooser(std::optional<std::string> path); // "" is an empty choice
void answerListChooser(int index);
void answerListChooser(const std::string &entry); // the first entry equal to the text

// ---------------------------------------------------------------- Esc

// Presses Esc count times: each press makes one FdkUserCancelled call answer 1.
void pressEsc(int count = 1);
// The nth FdkUserCancelled call from now (from 1) answers 1.
void pressEscAtPoll(uint64_t nth);

// ---------------------------------------------------------------- dialogs

struct DialogAction {
    enum Kind { Click, SetText, Pick, DoubleClick, CloseBox, Inspect } kind = Click;
    int item = -1;
    int index = -1;     // entry of a pop-up or list
    std::string text;   // text for SetText; entry text for Pick when index is -1
    std::function<void(FdkObjectId dialog)> inspect;
};

namespace act {
// A button press (closes the dialog unless the handler keeps it up), a check box toggle, a radio
// button set within its group; each sends the item's event.
DialogAction click(int item);
// Types into a text box (or, given a pop-up, into its linked text box: a drop-down the user
// types into); no event.
DialogAction setText(int item, std::string text);
// Picks an entry of a pop-up (copied into its linked text box) or selects one of a scroll list,
// then sends the event.
DialogAction pick(int item, int index);
DialogAction pick(int item, std::string entry);
// Selects a list entry and sends the event with the dialog's double-click property 1 during it.
DialogAction doubleClick(int item, int index);
// The close box (or Esc): event -1, then the dialog closes.
DialogAction closeBox();
// Runs a check of the test while the dialog is up (no event).
DialogAction inspect(std::function<void(FdkObjectId dialog)> check);
} // namespace act

// The next modal run (a nested run takes the next entry) must be of this dialog number; the
// actions are carried out in order.
void scriptDialog(int dialogNumber, std::vector<DialogAction> actions);

// Every change of a modeless dialog (the status window): "title: ..." and "item N: ...".
const std::vector<std::string> &modelessLog();

// ---------------------------------------------------------------- a person at hand

// A person at the terminal (vexa-host by hand): what no queued answer answers is asked of them as
// it comes up. The question is written to the transcript first, without its answer (a list
// chooser's entries numbered from 0); each function then answers as a queued answer does, nullopt
// being no answer (cancel, the end of the input), which gives the safe answer. What the person
// answered is no problem of the run.
struct Person {
    std::function<std::optional<bool>(const Shown &question)> yesNo; // a Yes/No alert: true Yes
    std::function<std::optional<std::string>(const Shown &question)> text; // a prompt, a file chooser
    std::function<std::optional<int>(const Shown &question)> entry; // a list chooser: an index of lines
    // The next action in a modal dialog that is up (its listing written) once no scripted action is
    // left; nullopt is the close box. A refused action leaves the dialog up for the next.
    std::function<std::optional<DialogAction>(int dialogNumber)> action;
};
// Without a person (the default) whatever is unanswered is a problem of the run.
void setPerson(Person person);
const Person &person();

// ---------------------------------------------------------------- resources

std::vector<std::string> resourceNames(); // names as stored (upper case)
// The compiled bytes of a resource (type 5 template, 500 companion record); empty when absent.
std::vector<uint8_t> resourceBytes(const std::string &name, int type);

// ---------------------------------------------------------------- menus and commands

// Chooses a command as the user does: by tag or number. The command must be defined, attached to
// a menu and valid in the session's view; then the host calls F_ApiCommand (number).
// "" on success, else what stopped it.
std::string chooseCommand(const std::string &tag);
std::string chooseCommand(int number);
// The menu tree under a menu (host menu name or tag): one line per entry, indented by depth,
// "label [tag] (shortcut)" for commands, "label [tag] >" for menus, "----" for separators.
std::string menuTree(const std::string &menuName);

// ---------------------------------------------------------------- notifications and client calls

// The notifications the client requested, in order of their first request.
std::vector<int> requestedNotifications();
// Raises a notification as the host does: calls F_ApiNotify when the client requested it.
// Answers the value the client set, or 0; *delivered tells whether it was called.
int raiseNotification(int notification, FdkObjectId docId, const std::string &text, int value,
                      bool *delivered = nullptr);
// Another client calls the plug-in (notification 13 with the text); the plug-in's return value.
int clientCall(const std::string &text, bool *delivered = nullptr);

// Registers a client the plug-in may call with FdkCallClient; answer gives its result.
void registerTestClient(const std::string &name, std::function<int(const std::string &text)> answer);
struct ClientMessage {
    std::string client;
    std::string text;
    int result;
};
// Every FdkCallClient call, in order.
const std::vector<ClientMessage> &clientMessages();

// ---------------------------------------------------------------- clipboard

// Number of contents saved on the clipboard stack.
size_t clipboardDepth();
// Copy, cut and paste calls with their flags, in order: "copy 0", "cut 2", "paste 0".
const std::vector<std::string> &clipboardCalls();

} // namespace emu

#endif
