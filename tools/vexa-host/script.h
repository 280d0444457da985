// vexa-host's script: lines split into words, checked and turned into steps before anything
// runs (docs/vexa-host.md describes the steps).
#ifndef VEXA_HOST_SCRIPT_H
#define VEXA_HOST_SCRIPT_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/emu/emu_user.h"
#include "selection.h"

// A malformed script: where and what.
struct ScriptError {
    std::string message;
};

// A line of the script and where it came from: "line N" of the script file, or the -e argument.
struct Line {
    std::string text, where;
};

struct Step {
    std::string where;
    std::vector<std::string> w;
    std::vector<emu::DialogAction> actions; // for "dialog"
    SelectRequest select;                   // for "select"; its element for "attribute" and "drag"
    ElementRef to;                          // for "drag": the element it goes before, after or into
    bool expects = false;                   // for "call ... expect N": the answer it must give
    int expected = 0;
};

// Parses and checks the whole script; throws ScriptError. With unfinished, lines that end inside
// a dialog's actions are no error: *unfinished tells so, and the steps before it come back.
std::vector<Step> parse(const std::vector<Line> &lines, bool *unfinished = nullptr);

// A word that is a (possibly negative) decimal number.
bool isNumber(const std::string &s);

// The NTH of "fail OP NTH" and of "--startup-fail OP:NTH": the call that fails, counted from 1, or
// 0 for every call; throws ScriptError, its message beginning with where, for any other text.
uint64_t parseFailCall(const std::string &nth, const std::string &where);

// A line split into words as a script line is: blanks between, "..." quotes a word (a quote or a
// backslash inside escaped by a backslash), # starts a comment; throws ScriptError for a quote not
// closed.
std::vector<std::string> splitWords(const std::string &line, const std::string &where);
// One dialog action as a dialog step's lines give it (click 9, set 3 "text", ...); throws
// ScriptError.
emu::DialogAction parseDialogAction(const std::vector<std::string> &words, const std::string &where);

#endif
