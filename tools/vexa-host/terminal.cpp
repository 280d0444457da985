// The person at the terminal answers the host's questions as they come up: yes or no, the text or
// path to type, the entry to choose, a dialog's actions until it closes. The end of the input or
// cancel is no answer, which the host takes as the safe one.
#include "terminal.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "host/emu/emu_user.h"
#include "help.h"
#include "script.h"

std::optional<std::string> typedLine(const std::string &prompt) {
    std::printf("%s", prompt.c_str());
    std::fflush(stdout);
    std::string line;
    if (!std::getline(std::cin, line)) {
        std::printf("\n");
        std::fflush(stdout);
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

namespace {

std::string trimmed(const std::string &s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Says what the person can type, then the question is asked again.
void hint(const std::string &text) {
    std::fflush(stdout);
    std::fprintf(stderr, "vexa-host: %s\n", text.c_str());
    std::fflush(stderr);
}

// A typed answer in quotes is one word as a script writes it ("" empty, "cancel" the word); false
// when it is not one word.
bool unquoted(const std::string &typed, std::string &out) {
    try {
        std::vector<std::string> w = splitWords(typed, "answer");
        if (w.size() != 1)
            return false;
        out = w[0];
        return true;
    } catch (const ScriptError &) {
        return false;
    }
}

std::optional<bool> askYesNo(const emu::Shown &) {
    for (;;) {
        std::optional<std::string> line = typedLine("  yes or no> ");
        std::string a = line ? trimmed(*line) : "cancel";
        if (a == "yes" || a == "no")
            return a == "yes";
        if (a == "cancel")
            return std::nullopt;
        hint("type yes or no (cancel answers No)");
    }
}

// A prompt's text or a chooser's path, as typed.
std::optional<std::string> askText(const emu::Shown &question) {
    const char *prompt = question.kind == emu::ShownKind::FileChooser ? "  path> " : "  text> ";
    for (;;) {
        std::optional<std::string> line = typedLine(prompt);
        std::string a = line ? trimmed(*line) : "cancel", text;
        if (a == "cancel")
            return std::nullopt;
        if (a.empty() || a[0] != '"')
            return *line;
        if (unquoted(a, text))
            return text;
        hint("type the text as it is, or in quotes as one word (\"\" is empty), or cancel");
    }
}

// A list chooser's entry, by its number or its text (in quotes: by its text alone).
std::optional<int> askEntry(const emu::Shown &question) {
    const std::vector<std::string> &entries = question.lines;
    for (;;) {
        std::optional<std::string> line = typedLine("  entry> ");
        std::string a = line ? trimmed(*line) : "cancel", text = a;
        if (a == "cancel")
            return std::nullopt;
        bool quoted = !a.empty() && a[0] == '"';
        if (!quoted && isNumber(a) && a.size() < 10 && std::atoi(a.c_str()) >= 0 &&
            std::atoi(a.c_str()) < static_cast<int>(entries.size()))
            return std::atoi(a.c_str());
        if (!quoted || unquoted(a, text))
            for (size_t i = 0; i < entries.size(); i++)
                if (entries[i] == text)
                    return static_cast<int>(i);
        hint(entries.empty() ? "the list has no entries: type cancel"
                             : "type an entry's number (0 to " + std::to_string(entries.size() - 1) +
                                   ") or its text, or cancel");
    }
}

// The next action in a dialog that is up, as a dialog step's line writes it.
std::optional<emu::DialogAction> askAction(int dialogNumber) {
    const std::string where = "dialog " + std::to_string(dialogNumber);
    for (;;) {
        std::optional<std::string> line = typedLine("  " + where + "> ");
        if (!line)
            return std::nullopt;
        try {
            std::vector<std::string> w = splitWords(*line, where);
            if (w.empty())
                continue;
            if (w.size() == 1 && w[0] == "cancel")
                return std::nullopt;
            if (w.size() == 1 && w[0] == "help") {
                std::printf("%s  %-40s%s\n", dialogActionsHelp().c_str(), "cancel", "the close box, as close");
                continue;
            }
            return parseDialogAction(w, where);
        } catch (const ScriptError &e) {
            hint(e.message + " (help lists the actions; cancel closes the dialog)");
        }
    }
}

} // namespace

void askAtTerminal() { emu::setPerson(emu::Person{askYesNo, askText, askEntry, askAction}); }
