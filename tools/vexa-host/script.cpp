// vexa-host's script parser.
#include "script.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "help.h"
#include "host/emu/emu_control.h"

// A '-' is allowed only first, and a lone "-" is refused: "-12" is a number, "1-2" and "" are not.
// The length is not limited, so callers still range-check with toInt.
bool isNumber(const std::string &s) {
    if (s.empty())
        return false;
    for (size_t i = (s[0] == '-' ? 1 : 0); i < s.size(); i++)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return s != "-";
}

// The where text is used only in the error for an unclosed quote.
std::vector<std::string> splitWords(const std::string &line, const std::string &where) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        // '\r' counts as a blank, so scripts with CRLF endings split the same way.
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            i++;
        } else if (line[i] == '#') {
            break;
        } else if (line[i] == '"') {
            std::string w;
            i++;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash escapes only a quote or a backslash; in "a\nb" the backslash and the
                // n are both kept.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                    c = line[i++];
                w += c;
            }
            if (!closed)
                throw ScriptError{where + ": a quote is not closed"};
            // A quoted word may be empty, which unquoted text cannot give. A closing quote also
            // ends the word, so "ab"cd yields "ab" and then cd.
            out.push_back(w);
        } else {
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r')
                j++;
            out.push_back(line.substr(i, j - i));
            i = j;
        }
    }
    return out;
}

namespace {

// strtol skips leading blanks and takes a '+', so the first-character check rejects " 5". *end
// rejects "5x", and the empty check is needed because strtol leaves *end at the terminator for "".
int toInt(const std::string &s, const std::string &where, const char *what) {
    char *end = nullptr;
    // errno is cleared so that an ERANGE left by an earlier call is not mistaken for this one.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || std::isspace(static_cast<unsigned char>(s[0])))
        throw ScriptError{where + ": " + what + " must be a number, not \"" + s + "\""};
    // long may be wider than 32 bits, so the bounds are checked as well as ERANGE.
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        throw ScriptError{where + ": " + what + " " + s + " is out of range"};
    return static_cast<int>(v);
}

} // namespace

uint64_t parseFailCall(const std::string &nth, const std::string &where) {
    int n = toInt(nth, where, "the call");
    // 0 is kept as the "every call" value; "3" fails the third call.
    if (n < 0)
        throw ScriptError{where + ": NTH counts calls from 1, 0 for every call"};
    return static_cast<uint64_t>(n);
}

namespace {

void arity(const Step &s, size_t min, size_t max) {
    // The verb or action word itself is not counted as an argument.
    size_t n = s.w.size() - 1;
    if (n < min || n > max)
        throw ScriptError{s.where + ": \"" + s.w[0] + "\" takes " +
                          (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)) +
                          " argument(s)"};
}

emu::DialogAction dialogAction(const Step &s) {
    const std::string &v = s.w[0];
    if (v == "click") {
        // arity runs before any argument is read, so s.w[1] and s.w[2] exist where they are used.
        arity(s, 1, 1);
        return emu::act::click(toInt(s.w[1], s.where, "the item"));
    }
    if (v == "set") {
        arity(s, 2, 2);
        return emu::act::setText(toInt(s.w[1], s.where, "the item"), s.w[2]);
    }
    if (v == "pick") {
        arity(s, 2, 2);
        int item = toInt(s.w[1], s.where, "the item");
        // A numeric entry picks by index and any other word picks by text: "pick 4 2" takes index
        // 2, "pick 4 Blue" takes the entry named Blue. "-1" counts as numeric.
        return isNumber(s.w[2]) ? emu::act::pick(item, toInt(s.w[2], s.where, "the entry")) : emu::act::pick(item, s.w[2]);
    }
    if (v == "double-click") {
        arity(s, 2, 2);
        return emu::act::doubleClick(toInt(s.w[1], s.where, "the item"), toInt(s.w[2], s.where, "the entry"));
    }
    if (v == "close") {
        arity(s, 0, 0);
        return emu::act::closeBox();
    }
    throw ScriptError{s.where + ": unknown dialog action \"" + v + "\""};
}

// select element ELEMENT | select text ELEMENT FROM TO | select point ELEMENT OFFSET |
// select table ELEMENT title|heading|body|footing | select table ELEMENT row N | select table ELEMENT cell ROW COLUMN
SelectRequest selectRequest(const Step &s) {
    // parse's verb table gives select 2 to 5 arguments, so s.w[1] and s.w[2] exist; args counts
    // the words after the kind.
    SelectRequest r;
    const std::string &kind = s.w[1];
    size_t args = s.w.size() - 2;
    auto need = [&](bool ok, const char *form) {
        if (!ok)
            throw ScriptError{s.where + ": write " + form};
    };
    need(args >= 1, "select element|text|point|table ELEMENT ...");
    std::string why;
    // The element is checked before the kind, so a bad element is reported even when the kind is
    // unknown.
    if (!parseElementRef(s.w[2], r.element, why))
        throw ScriptError{s.where + ": " + why};
    auto count = [&](size_t i, const char *what, int min) {
        int n = toInt(s.w[i], s.where, what);
        if (n < min)
            throw ScriptError{s.where + ": " + what + " is at least " + std::to_string(min)};
        return n;
    };
    if (kind == "element") {
        need(args == 1, "select element ELEMENT");
    } else if (kind == "text") {
        need(args == 3, "select text ELEMENT FROM TO (characters from 0)");
        r.kind = SelectKind::Text;
        r.from = count(3, "the first character", 0);
        // The end must be at least the start: "select text Para 2 5" selects characters 2 to 4,
        // while "5 2" is refused.
        r.to = count(4, "the end", r.from);
    } else if (kind == "point") {
        need(args == 2, "select point ELEMENT OFFSET (characters from 0)");
        r.kind = SelectKind::Point;
        r.from = count(3, "the offset", 0);
    } else if (kind == "table") {
        r.kind = SelectKind::Table;
        // The && keeps s.w[3] from being read when it is missing.
        need(args >= 2 && isTablePart(s.w[3]), "select table ELEMENT title|heading|body|footing|row N|cell ROW COLUMN");
        r.part = s.w[3];
        if (r.part == "row") {
            need(args == 3, "select table ELEMENT row N (rows from 1)");
            r.row = count(4, "the row", 1);
        } else if (r.part == "cell") {
            need(args == 4, "select table ELEMENT cell ROW COLUMN (from 1)");
            r.row = count(4, "the row", 1);
            r.column = count(5, "the column", 1);
        } else {
            need(args == 2, "select table ELEMENT title|heading|body|footing");
        }
    } else {
        throw ScriptError{s.where + ": select element, text, point or table, not \"" + kind + "\""};
    }
    return r;
}

} // namespace

emu::DialogAction parseDialogAction(const std::vector<std::string> &words, const std::string &where) {
    if (words.empty())
        throw ScriptError{where + ": no dialog action"};
    Step s;
    s.where = where;
    s.w = words;
    return dialogAction(s);
}

// Parses and checks the whole script before anything runs.
std::vector<Step> parse(const std::vector<Line> &lines, bool *unfinished) {
    // Each verb has its minimum and maximum argument counts; attribute takes an element, a name
    // and any number of values.
    static const std::vector<std::pair<std::string, std::pair<size_t, size_t>>> verbs = {
        {"open", {1, 1}},   {"open-book", {1, 1}}, {"save", {0, 2}}, {"save-book", {0, 1}},   {"command", {1, 1}}, {"call", {1, 3}},
        {"client", {2, 2}}, {"alert", {1, 1}},     {"prompt", {1, 1}}, {"file", {1, 1}},    {"list", {1, 1}},
        {"esc", {0, 1}},    {"menus", {0, 1}},     {"dialog", {1, 1}},  {"select", {2, 5}}, {"view", {0, 2}},
        {"attribute", {2, 1000}}, {"load-client", {1, 1}}, {"selection", {0, 0}}, {"fail", {1, 2}},
        {"insert", {1, 1}}, {"wrap", {1, 1}}, {"change", {1, 1}}, {"drag", {3, 3}}, {"follow-link", {1, 2}},
        {"quit", {0, 0}}, {"keep", {0, 0}}, {"help", {0, 1}},
    };
    std::vector<Step> steps;
    // This points into steps, and it stays valid because nothing is pushed into steps while a
    // dialog is open, since those lines continue before push_back.
    Step *dialog = nullptr;
    for (size_t i = 0; i < lines.size(); i++) {
        Step s;
        s.where = lines[i].where;
        s.w = splitWords(lines[i].text, s.where);
        // Blank and comment-only lines are skipped, inside a dialog too.
        if (s.w.empty())
            continue;
        // Inside a dialog, every line up to "end" is a dialog action, so step verbs are not
        // recognised there.
        if (dialog) {
            if (s.w[0] == "end") {
                arity(s, 0, 0);
                dialog = nullptr;
            } else {
                dialog->actions.push_back(dialogAction(s));
            }
            continue;
        }
        auto verb = std::find_if(verbs.begin(), verbs.end(), [&](const auto &v) { return v.first == s.w[0]; });
        if (verb == verbs.end())
            throw ScriptError{s.where + ": unknown step \"" + s.w[0] + "\""};
        arity(s, verb->second.first, verb->second.second);
        const std::string &v = s.w[0];
        if (v == "alert" && s.w[1] != "yes" && s.w[1] != "no")
            throw ScriptError{s.where + ": an alert is answered yes or no"};
        // These toInt calls only validate the value; the step keeps the words, and the value is
        // read again when the step runs.
        if (v == "esc" && s.w.size() == 2 && toInt(s.w[1], s.where, "the count") < 1)
            throw ScriptError{s.where + ": Esc is pressed at least once"};
        if (v == "fail" && s.w.size() == 3)
            parseFailCall(s.w[2], s.where + ": fail OP [NTH]");
        if (v == "dialog" || v == "client")
            toInt(s.w[v == "dialog" ? 1 : 2], s.where, v == "dialog" ? "the dialog number" : "the result");
        // Numeric entries are range-checked; any other word names an entry by its text.
        if (v == "list" && s.w[1] != "cancel" && isNumber(s.w[1]))
            toInt(s.w[1], s.where, "the entry");
        if (v == "command" && isNumber(s.w[1]))
            toInt(s.w[1], s.where, "the command number");
        if (v == "select")
            s.select = selectRequest(s);
        if (v == "call") {
            std::string why;
            // A null result only checks the placeholders' form and reads no document; a non-empty
            // why signals an error, since "" can also be a real expansion.
            expandCallText(s.w[1], nullptr, why);
            if (!why.empty())
                throw ScriptError{s.where + ": " + why};
            // The table lets call take 1 to 3 arguments, but only "call TEXT" and "call TEXT
            // expect N" pass here; "call TEXT expect" is refused.
            if (s.w.size() > 2 && (s.w.size() != 4 || s.w[2] != "expect"))
                throw ScriptError{s.where + ": write call TEXT or call TEXT expect N"};
            if (s.w.size() == 4) {
                s.expects = true;
                s.expected = toInt(s.w[3], s.where, "the answer expected");
            }
        }
        if (v == "fail" && !emu::isHostOperation(s.w[1]))
            throw ScriptError{s.where + ": fail: the host has no operation \"" + s.w[1] +
                              "\" (name one as the host kit does, such as FdkSave or FdkOpen, or FileWrite)"};
        // The same characters are refused as in selection.cpp's tag check, so a tag accepted here
        // would also be accepted in an element name.
        if ((v == "insert" || v == "wrap" || v == "change") &&
            (s.w[1].empty() || s.w[1].find_first_of("/[] \t") != std::string::npos))
            throw ScriptError{s.where + ": \"" + s.w[1] + "\" is not an element tag"};
        if (v == "drag") {
            std::string why;
            // The dragged element goes into select.element and the target into to; why comes from
            // whichever one fails first.
            if (!parseElementRef(s.w[1], s.select.element, why) || !parseElementRef(s.w[3], s.to, why))
                throw ScriptError{s.where + ": " + why};
            if (s.w[2] != "before" && s.w[2] != "after" && s.w[2] != "into")
                throw ScriptError{s.where + ": write drag ELEMENT before|after|into ELEMENT"};
        }
        if (v == "help" && s.w.size() == 2 && !isHelpTopic(s.w[1]))
            throw ScriptError{s.where + ": help: no step \"" + s.w[1] + "\" (help lists them)"};
        if (v == "follow-link" && toInt(s.w[1], s.where, "the link") < 1)
            throw ScriptError{s.where + ": links count from 1"};
        if (v == "attribute") {
            std::string why;
            if (!parseElementRef(s.w[1], s.select.element, why))
                throw ScriptError{s.where + ": " + why};
        }
        steps.push_back(std::move(s));
        // The pointer is taken after the push, so it points at the stored step that later action
        // lines fill.
        if (v == "dialog")
            dialog = &steps.back();
    }
    // For a script that ends "open a.fm", "dialog 5", "click 9" with unfinished given, the open
    // step comes back and *unfinished is true; without unfinished the same lines throw.
    if (unfinished)
        *unfinished = dialog != nullptr;
    if (dialog && unfinished)
        steps.pop_back();
    else if (dialog)
        throw ScriptError{dialog->where + ": \"dialog\" has no \"end\""};
    return steps;
}
