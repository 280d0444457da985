// vexa-host's help: one line per step and dialog action, kept here alone; the longer text of each
// is its row in docs/vexa-host.md, read from there.
#include "help.h"

#include <fstream>
#include <vector>

namespace {

// name is the word help and isHelpTopic match, form is the usage shown, and line is its one-line
// text.
struct Topic {
    const char *name, *form, *line;
};

// Listed by help in this order.
const Topic kSteps[] = {
    {"open", "open PATH", "opens a document as the user does and makes it active"},
    {"open-book", "open-book PATH", "opens a book and prints its components"},
    {"save", "save [DOC [PATH]]", "saves a document or book in place, or as PATH (the type by its extension)"},
    {"save-book", "save-book [BOOK]", "saves a book with each of its open documents that has changes not saved"},
    {"view", "view [DOC [DIR]]", "writes the pages of a document or book as PNG images"},
    {"command", "command TAG|NUMBER", "chooses a command from the menus as the user does"},
    {"call", "call TEXT [expect N]", "another client calls the plug-in with TEXT; prints the value"},
    {"load-client", "load-client LIBRARY", "loads another client library beside the plug-in"},
    {"client", "client NAME RESULT", "registers a client the plug-in may call; each call answers RESULT"},
    {"menus", "menus [MENU]", "prints the menu tree under a host menu or menu tag"},
    {"select", "select element|text|point|table ELEMENT ...", "selects in the active document"},
    {"selection", "selection", "prints the selection the active document holds"},
    {"attribute", "attribute ELEMENT NAME [VALUE ...]", "sets an attribute as the attribute editor does"},
    {"insert", "insert TAG", "inserts a new element at the insertion point"},
    {"wrap", "wrap TAG", "wraps the selected element in a new element"},
    {"change", "change TAG", "gives the selected element another tag"},
    {"drag", "drag ELEMENT before|after|into ELEMENT", "drags an element in the structure view"},
    {"follow-link", "follow-link N [DOC]", "clicks the Nth hypertext link of a document"},
    {"dialog", "dialog NUMBER ... end", "the actions for the next run of that dialog, one per line"},
    {"alert", "alert yes|no", "the answer to the next Yes/No alert"},
    {"prompt", "prompt TEXT|cancel", "the answer to the next string prompt"},
    {"file", "file PATH|\"\"|cancel", "the answer to the next file or folder chooser"},
    {"list", "list INDEX|ENTRY|cancel", "the answer to the next list chooser"},
    {"esc", "esc [COUNT]", "presses Esc: each press cancels at one poll"},
    {"fail", "fail OP [NTH]", "the NTH call of the host operation OP fails (a full disk for FileWrite)"},
    {"keep", "keep", "keeps the fresh plug-in's folder and APPDATA at exit"},
    {"help", "help [STEP]", "lists the steps; help STEP shows its line of docs/vexa-host.md"},
    {"quit", "quit", "ends the run (by hand: the session)"},
};

// Kept apart from the steps so dialogActionsHelp can print them alone.
const Topic kActions[] = {
    {"click", "click ITEM", "presses a button, toggles a check box or sets a radio button"},
    {"set", "set ITEM TEXT", "types into a text box (or a pop-up's linked text box)"},
    {"pick", "pick ITEM INDEX|ENTRY", "picks an entry of a pop-up or selects one of a list"},
    {"double-click", "double-click ITEM INDEX", "double-clicks a list entry"},
    {"close", "close", "the close box or Esc"},
};

std::string listed(const Topic *from, const Topic *to) {
    std::string out;
    for (const Topic *t = from; t != to; t++) {
        std::string form = t->form;
        // Pads each form to column 40, and a form of 40 characters or more gets one blank. "open
        // PATH" (9 characters) gets 31 blanks.
        out += "  " + form + std::string(form.size() < 40 ? 40 - form.size() : 1, ' ') + t->line + "\n";
    }
    return out;
}

// A table row of the doc, "| `a` | b |", as its cells; a | inside backticks is the cell's own.
std::vector<std::string> cells(const std::string &row) {
    std::vector<std::string> out;
    std::string cell;
    bool code = false;
    // Starts at 1 to skip the row's leading '|'. Text after the last '|' is never pushed. A
    // backtick flips code mode, so a '|' inside backticks stays in the cell. "| `a|b` | c |" gives
    // " `a|b` " and " c ", backticks kept.
    for (size_t i = 1; i < row.size(); i++) {
        char c = row[i];
        if (c == '`')
            code = !code;
        if (c == '|' && !code) {
            out.push_back(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    return out;
}

// A cell as the terminal shows it: without its code marks and outer blanks.
std::string plain(const std::string &cell) {
    std::string out;
    for (char c : cell)
        if (c != '`')
            out += c;
    // Only spaces are trimmed, not tabs. A cell of blanks alone gives "".
    size_t a = out.find_first_not_of(' '), b = out.find_last_not_of(' ');
    return a == std::string::npos ? "" : out.substr(a, b - a + 1);
}

} // namespace

// Exact, case-sensitive search of both tables.
bool isHelpTopic(const std::string &name) {
    for (const Topic &t : kSteps)
        if (name == t.name)
            return true;
    for (const Topic &t : kActions)
        if (name == t.name)
            return true;
    return false;
}

std::string dialogActionsHelp() { return listed(std::begin(kActions), std::end(kActions)); }

std::string helpText(const std::string &topic, const std::string &docPath, std::string &why) {
    // An empty topic is answered from the tables alone, without reading the doc.
    if (topic.empty())
        return "steps (help STEP shows its line of docs/vexa-host.md):\n" + listed(std::begin(kSteps), std::end(kSteps)) +
               "dialog actions (between dialog and end, or when a dialog asks at the terminal):\n" + dialogActionsHelp();
    std::ifstream doc(docPath);
    if (!doc) {
        why = "cannot read " + docPath;
        return "";
    }
    // The rows of the steps' and the dialog actions' tables whose first word is the topic.
    std::string out;
    for (std::string line; std::getline(doc, line);) {
        // Only rows whose first cell starts with code are taken, which skips header and separator
        // rows.
        if (line.rfind("| `", 0) != 0)
            continue;
        std::vector<std::string> row = cells(line);
        if (row.size() < 2)
            continue;
        std::string form = plain(row[0]);
        // The form's first word must equal the topic: "open PATH" gives "open", so "open-book
        // PATH" is not taken for open. Every matching row is appended, for example one from each
        // table.
        if (form.substr(0, form.find(' ')) == topic)
            out += form + "\n  " + plain(row[1]) + "\n";
    }
    // why is set when no row matched; the empty out is still returned.
    if (out.empty())
        why = docPath + " has no line for " + topic;
    return out;
}
