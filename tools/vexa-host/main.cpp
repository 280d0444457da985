// vexa-host: the host application's stand-in. Loads a plug-in library into the emulated host kit,
// starts it, and runs a script of user steps: opening and saving documents and books, commands,
// client calls, answers to dialogs, alerts, prompts and choosers. Prints everything the plug-in
// showed, in order. docs/vexa-host.md describes the script.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/emu/emu_control.h"
#include "host/emu/emu_docs_control.h"
#include "host/emu/emu_internal.h" // the path mapping
#include "host/emu/emu_user.h"
#include "host/fdk.h"

namespace fs = std::filesystem;

namespace {

enum Exit { kOk = 0, kFailed = 1, kUsage = 2, kUnscripted = 3 };

void usage() {
    std::fprintf(stderr,
                 "usage: vexa-host [OPTIONS] [SCRIPT]\n"
                 "  --plugin LIBRARY   the plug-in library to load (default: VEXA_FM2022 of this build)\n"
                 "  --host-version V   the host version the session reports, MAJOR[.MINOR] (default 17.0)\n"
                 "  --appdata DIR      the per-user folder (APPDATA); default: a fresh temporary folder\n"
                 "  --root DIR         where Windows paths live on this machine (default /)\n"
                 "  --client-dir PATH  the plug-in's folder, Windows form (default: the current folder)\n"
                 "  -e LINE            a script line (repeatable; runs after the SCRIPT file)\n"
                 "  SCRIPT             a script file, \"-\" for standard input (docs/vexa-host.md)\n");
}

struct ScriptError {
    std::string message;
};

// A script line split into words; "..." quotes a word (\" and \\ inside).
std::vector<std::string> words(const std::string &line, int lineNo) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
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
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                    c = line[i++];
                w += c;
            }
            if (!closed)
                throw ScriptError{"line " + std::to_string(lineNo) + ": a quote is not closed"};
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

struct Step {
    int line = 0;
    std::vector<std::string> w;
    std::vector<emu::DialogAction> actions; // for "dialog"
};

int toInt(const std::string &s, int lineNo, const char *what) {
    char *end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end)
        throw ScriptError{"line " + std::to_string(lineNo) + ": " + what + " must be a number, not \"" + s + "\""};
    return static_cast<int>(v);
}

bool isNumber(const std::string &s) {
    if (s.empty())
        return false;
    for (size_t i = (s[0] == '-' ? 1 : 0); i < s.size(); i++)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return s != "-";
}

void arity(const Step &s, size_t min, size_t max) {
    size_t n = s.w.size() - 1;
    if (n < min || n > max)
        throw ScriptError{"line " + std::to_string(s.line) + ": \"" + s.w[0] + "\" takes " +
                          (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)) +
                          " argument(s)"};
}

emu::DialogAction dialogAction(const Step &s) {
    const std::string &v = s.w[0];
    if (v == "click") {
        arity(s, 1, 1);
        return emu::act::click(toInt(s.w[1], s.line, "the item"));
    }
    if (v == "set") {
        arity(s, 2, 2);
        return emu::act::setText(toInt(s.w[1], s.line, "the item"), s.w[2]);
    }
    if (v == "pick") {
        arity(s, 2, 2);
        int item = toInt(s.w[1], s.line, "the item");
        return isNumber(s.w[2]) ? emu::act::pick(item, toInt(s.w[2], s.line, "the entry")) : emu::act::pick(item, s.w[2]);
    }
    if (v == "double-click") {
        arity(s, 2, 2);
        return emu::act::doubleClick(toInt(s.w[1], s.line, "the item"), toInt(s.w[2], s.line, "the entry"));
    }
    if (v == "close") {
        arity(s, 0, 0);
        return emu::act::closeBox();
    }
    throw ScriptError{"line " + std::to_string(s.line) + ": unknown dialog action \"" + v + "\""};
}

// An element of the active document named TAG or TAG[N]: the Nth element of that tag in the main
// flow, in document order, from 1.
struct ElementName {
    std::string tag;
    int nth = 1;
};

ElementName elementAt(const std::string &text, int lineNo) {
    ElementName e{text, 1};
    size_t open = text.find('[');
    if (open != std::string::npos) {
        if (text.back() != ']')
            throw ScriptError{"line " + std::to_string(lineNo) + ": write an element as TAG or TAG[N]"};
        e.tag = text.substr(0, open);
        e.nth = toInt(text.substr(open + 1, text.size() - open - 2), lineNo, "the element's position");
        if (e.nth < 1)
            throw ScriptError{"line " + std::to_string(lineNo) + ": an element's position is at least 1"};
    }
    if (e.tag.empty())
        throw ScriptError{"line " + std::to_string(lineNo) + ": write an element as TAG or TAG[N]"};
    return e;
}

// Parses and checks the whole script before anything runs.
std::vector<Step> parse(const std::vector<std::string> &lines) {
    static const std::vector<std::pair<std::string, std::pair<size_t, size_t>>> verbs = {
        {"open", {1, 1}},   {"open-book", {1, 1}}, {"save", {0, 2}},   {"command", {1, 1}}, {"call", {1, 1}},
        {"client", {2, 2}}, {"alert", {1, 1}},     {"prompt", {1, 1}}, {"file", {1, 1}},    {"list", {1, 1}},
        {"esc", {0, 1}},    {"menus", {0, 1}},     {"dialog", {1, 1}},   {"find", {1, 1}},
        {"attribute", {2, 100}},
    };
    std::vector<Step> steps;
    Step *dialog = nullptr;
    for (size_t i = 0; i < lines.size(); i++) {
        Step s;
        s.line = static_cast<int>(i + 1);
        s.w = words(lines[i], s.line);
        if (s.w.empty())
            continue;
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
            throw ScriptError{"line " + std::to_string(s.line) + ": unknown step \"" + s.w[0] + "\""};
        arity(s, verb->second.first, verb->second.second);
        const std::string &v = s.w[0];
        if (v == "alert" && s.w[1] != "yes" && s.w[1] != "no")
            throw ScriptError{"line " + std::to_string(s.line) + ": an alert is answered yes or no"};
        if (v == "esc" && s.w.size() == 2 && toInt(s.w[1], s.line, "the count") < 1)
            throw ScriptError{"line " + std::to_string(s.line) + ": Esc is pressed at least once"};
        if (v == "dialog" || v == "client")
            toInt(s.w[v == "dialog" ? 1 : 2], s.line, v == "dialog" ? "the dialog number" : "the result");
        if (v == "list" && s.w[1] != "cancel" && isNumber(s.w[1]))
            toInt(s.w[1], s.line, "the entry");
        if (v == "attribute")
            elementAt(s.w[1], s.line);
        steps.push_back(std::move(s));
        if (v == "dialog")
            dialog = &steps.back();
    }
    if (dialog)
        throw ScriptError{"line " + std::to_string(dialog->line) + ": \"dialog\" has no \"end\""};
    return steps;
}

// Prints what the plug-in did since the last call: what it showed, its console output and its
// calls to other clients.
struct Reporter {
    size_t shown = 0;
    size_t messages = 0;
    void flush() {
        const auto &s = emu::shown();
        for (; shown < s.size(); shown++)
            std::printf("%s%s\n", emu::describe(s[shown]).c_str(), s[shown].unexpected ? "  (unexpected)" : "");
        const auto &m = emu::clientMessages();
        for (; messages < m.size(); messages++)
            std::printf("client %s <- \"%s\" = %d\n", m[messages].client.c_str(), m[messages].text.c_str(),
                        m[messages].result);
        if (!emu::console().empty()) {
            std::printf("%s", emu::console().c_str());
            if (emu::console().back() != '\n')
                std::printf("\n");
            emu::clearConsole();
        }
        std::fflush(stdout);
    }
};

// A path of the script: Windows form as it is; a native path (relative to the current folder)
// mapped into Windows form under the root.
std::string hostPath(const std::string &path) {
    bool windows = path.find('\\') != std::string::npos || (path.size() >= 2 && path[1] == ':');
    return windows ? path : emu::windowsPath(path);
}

std::string fileName(const std::string &windowsPath) {
    size_t cut = windowsPath.find_last_of("\\/");
    return cut == std::string::npos ? windowsPath : windowsPath.substr(cut + 1);
}

std::string lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string stringProp(FdkObjectId docId, FdkObjectId obj, int prop) {
    char *v = FdkGetString(docId, obj, prop);
    std::string out = v ? v : "";
    FdkFreeString(v);
    return out;
}

int countElements(FdkObjectId doc, FdkObjectId e) {
    int n = 0;
    for (; e; e = FdkGetId(doc, e, FDK_P_ELEM_NEXT_SIBLING))
        n += 1 + countElements(doc, FdkGetId(doc, e, FDK_P_ELEM_FIRST_CHILD));
    return n;
}

// The file type a save path asks for, by its extension.
int fileTypeOf(const std::string &path) {
    std::string name = lower(fileName(path));
    size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    static const std::pair<const char *, int> types[] = {
        {"xml", FDK_FILE_XML}, {"sgm", FDK_FILE_SGML}, {"sgml", FDK_FILE_SGML}, {"txt", FDK_FILE_TEXT},
        {"pdf", FDK_FILE_PDF}, {"mif", FDK_FILE_MIF},  {"rtf", FDK_FILE_RTF},
    };
    for (const auto &t : types)
        if (ext == t.first)
            return t.second;
    return FDK_FILE_DOCUMENT;
}

const char *kHostMenus[] = {"!MakerMainMenu",        "!BookMainMenu",         "!ViewOnlyMainMenu",
                            "!ViewOnlyBookMainMenu", "!StructureContextMenu", "!TableTextContextMenu",
                            "!StructuredTextContextMenu"};

struct Run {
    bool started = false;
    Reporter report;
    struct Opened {
        FdkObjectId id;
        std::string given, path; // as the script wrote it, and in Windows form
    };
    std::vector<Opened> opened; // documents and books the script opened, in order

    void start() {
        if (started)
            return;
        started = true;
        emu::callInitialize(0);
        std::printf("vexa-host: plug-in initialised (UTF-8 %s)\n", emu::utf8Selected() ? "selected" : "not selected");
        report.flush();
    }

    // Runs one step; false when it failed.
    bool step(const Step &s) {
        const std::string &v = s.w[0];
        const std::string arg = s.w.size() > 1 ? s.w[1] : "";
        if (v == "alert") {
            emu::answerAlerts({arg == "yes"});
        } else if (v == "prompt") {
            emu::answerPrompt(arg == "cancel" ? std::nullopt : std::optional<std::string>(arg));
        } else if (v == "file") {
            emu::answerFileChooser(arg == "cancel" ? std::nullopt : std::optional<std::string>(arg));
        } else if (v == "list") {
            if (arg == "cancel")
                emu::answerListChooser(-1);
            else if (isNumber(arg))
                emu::answerListChooser(std::atoi(arg.c_str()));
            else
                emu::answerListChooser(arg);
        } else if (v == "esc") {
            emu::pressEsc(s.w.size() > 1 ? std::atoi(arg.c_str()) : 1);
        } else if (v == "dialog") {
            emu::scriptDialog(std::atoi(arg.c_str()), s.actions);
        } else if (v == "client") {
            int result = std::atoi(s.w[2].c_str());
            emu::registerTestClient(arg, [result](const std::string &) { return result; });
        } else {
            start();
            if (v == "command") {
                std::printf("> command %s\n", arg.c_str());
                std::string err = isNumber(arg) ? emu::chooseCommand(std::atoi(arg.c_str())) : emu::chooseCommand(arg);
                report.flush();
                if (!err.empty())
                    return fail(s, err);
            } else if (v == "call") {
                bool delivered = false;
                int result = emu::clientCall(arg, &delivered);
                report.flush();
                if (!delivered)
                    return fail(s, "the plug-in does not take client calls (notification 13 not requested)");
                std::printf("> call \"%s\" = %d\n", arg.c_str(), result);
            } else if (v == "menus") {
                for (const char *m : kHostMenus) {
                    if (!arg.empty() && arg != m)
                        continue;
                    std::string tree = emu::menuTree(m);
                    if (tree.empty())
                        return fail(s, "no menu " + arg);
                    if (!arg.empty() || tree.find('\n') + 1 < tree.size())
                        std::printf("%s", tree.c_str());
                }
                if (!arg.empty() && arg[0] != '!') {
                    std::string tree = emu::menuTree(arg);
                    if (tree.empty())
                        return fail(s, "no menu " + arg);
                    std::printf("%s", tree.c_str());
                }
            } else if (v == "open" || v == "open-book") {
                return open(s, v == "open-book");
            } else if (v == "find") {
                return find(s);
            } else if (v == "attribute") {
                return setAttribute(s);
            } else {
                return save(s);
            }
        }
        return true;
    }

    // Opens a document or book as the user does: shown, active, notification 2 for a document.
    bool open(const Step &s, bool book) {
        std::printf("> %s %s\n", s.w[0].c_str(), s.w[1].c_str());
        std::string path = hostPath(s.w[1]);
        FdkObjectId id = emu::userOpen(path);
        report.flush();
        if (!id)
            return fail(s, "cannot open " + path + ": " + emu::lastOpenFailure());
        bool isBook = FDK_KIND_OF(id) == FDK_KIND_BOOK;
        if (isBook != book) {
            FdkClose(id, 1);
            return fail(s, path + (isBook ? " is a book: open it with open-book" : " is not a book: open it with open"));
        }
        opened.push_back(Opened{id, s.w[1], path});
        if (!book) {
            FdkObjectId root = FdkGetId(0, id, FDK_P_HIGHEST_ELEMENT);
            std::printf("document %s opened: %d elements\n", fileName(path).c_str(), countElements(id, root));
            return true;
        }
        std::printf("book %s opened\n", fileName(path).c_str());
        for (FdkObjectId c = FdkGetId(0, id, FDK_P_BOOK_FIRST_COMPONENT); c; c = FdkGetId(id, c, FDK_P_COMP_NEXT_IN_BOOK)) {
            int depth = 1;
            for (FdkObjectId up = FdkGetId(id, c, FDK_P_COMP_PARENT); up; up = FdkGetId(id, up, FDK_P_COMP_PARENT))
                depth++;
            int type = FdkGetInt(id, c, FDK_P_COMP_TYPE);
            std::string path = stringProp(id, c, FDK_P_NAME);
            std::printf("%*s%s\n", 2 * depth, "", type == FDK_COMP_DOCUMENT ? fileName(path).c_str() : "(folder)");
        }
        return true;
    }

    // Finds the text in the active document from the start of its main flow, as the user's Find
    // does (case considered), and selects it.
    bool find(const Step &s) {
        std::printf("> find \"%s\"\n", s.w[1].c_str());
        FdkObjectId doc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
        if (!doc)
            return fail(s, "no document is active");
        FdkObjectId flow = FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW);
        FdkObjectId frame = flow ? FdkGetId(doc, flow, FDK_P_FLOW_FIRST_FRAME) : 0;
        FdkTextLoc start{frame ? FdkGetId(doc, frame, FDK_P_FRAME_FIRST_PGF) : 0, 0};
        FdkPropVal entries[2] = {};
        entries[0].propIdent = 1;
        entries[0].propVal.valType = FDK_VAL_STRING;
        entries[0].propVal.u.sval = const_cast<char *>(s.w[1].c_str());
        entries[1].propIdent = 16;
        entries[1].propVal.valType = FDK_VAL_INT;
        entries[1].propVal.u.ival = 1;
        FdkPropVals script{2, entries};
        FdkErrno = 0;
        FdkTextRange found = start.objId ? FdkFind(doc, &start, &script) : FdkTextRange{};
        if (FdkErrno != 0 || !found.beg.objId)
            return fail(s, "\"" + s.w[1] + "\" is not in " + fileName(stringProp(0, doc, FDK_P_NAME)));
        FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &found);
        report.flush();
        std::printf("found in %s\n", fileName(stringProp(0, doc, FDK_P_NAME)).c_str());
        return true;
    }

    // Sets an attribute of an element of the active document as the user does in the attribute
    // editor (notification 63 with the attribute's name).
    bool setAttribute(const Step &s) {
        std::string shownWords;
        for (size_t i = 1; i < s.w.size(); i++)
            shownWords += " \"" + s.w[i] + "\"";
        std::printf("> attribute%s\n", shownWords.c_str());
        FdkObjectId doc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
        if (!doc)
            return fail(s, "no document is active");
        ElementName name = elementAt(s.w[1], s.line);
        int seen = 0;
        FdkObjectId found = 0;
        std::function<void(FdkObjectId)> walk = [&](FdkObjectId e) {
            for (; e && !found; e = FdkGetId(doc, e, FDK_P_ELEM_NEXT_SIBLING)) {
                FdkObjectId def = FdkGetId(doc, e, FDK_P_ELEM_DEF);
                if (def && stringProp(doc, def, FDK_P_NAME) == name.tag && ++seen == name.nth) {
                    found = e;
                    return;
                }
                walk(FdkGetId(doc, e, FDK_P_ELEM_FIRST_CHILD));
            }
        };
        walk(FdkGetId(0, doc, FDK_P_HIGHEST_ELEMENT));
        if (!found)
            return fail(s, "no element " + s.w[1] + " in " + fileName(stringProp(0, doc, FDK_P_NAME)));
        emu::userSetAttribute(doc, found, s.w[2], std::vector<std::string>(s.w.begin() + 3, s.w.end()));
        report.flush();
        return true;
    }

    // The document or book a save names: by the path it was opened from or is now at (a Save As
    // moves it), whole or its file name, ignoring case; without a name the latest one opened that
    // is still open.
    FdkObjectId named(const std::string &name) const {
        auto matches = [&](const std::string &path) {
            return lower(path) == lower(hostPath(name)) || lower(fileName(path)) == lower(name);
        };
        for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
            if (!FdkIsObjectValid(0, it->id))
                continue;
            if (name.empty() || name == it->given || matches(it->path) || matches(stringProp(0, it->id, FDK_P_NAME)))
                return it->id;
        }
        // A document the plug-in opened (its report) is named by its path or file name.
        for (FdkObjectId d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC); d && !name.empty();
             d = FdkGetId(0, d, FDK_P_DOC_NEXT_OPEN))
            if (matches(stringProp(0, d, FDK_P_NAME)))
                return d;
        return 0;
    }

    // Saves in place or to a path; the file type comes from the path's extension.
    bool save(const Step &s) {
        std::string name = s.w.size() > 1 ? s.w[1] : "";
        std::string target = s.w.size() > 2 ? hostPath(s.w[2]) : "";
        std::printf("> save%s%s%s%s\n", name.empty() ? "" : " ", name.c_str(), target.empty() ? "" : " ",
                    target.empty() ? "" : s.w[2].c_str());
        FdkObjectId id = named(name);
        if (!id)
            return fail(s, name.empty() ? "no document or book is open" : "no open document or book " + name);
        std::string before = stringProp(0, id, FDK_P_NAME);
        int type = fileTypeOf(target.empty() ? before : target);
        bool book = FDK_KIND_OF(id) == FDK_KIND_BOOK;
        if (book && type != FDK_FILE_DOCUMENT)
            return fail(s, "a book is saved as a book file, not as " + fileName(target));
        FdkPropVals script = FdkGetSaveDefaultParams();
        int at = FdkGetPropIndex(&script, FDK_SAVE_FILE_TYPE);
        if (at >= 0)
            script.val[at].propVal.u.ival = type;
        FdkPropVals ret{0, nullptr};
        FdkObjectId saved = FdkSave(id, target.c_str(), &script, &ret);
        int err = FdkErrno;
        FdkFreePropVals(&script);
        FdkFreePropVals(&ret);
        report.flush();
        if (!saved) {
            std::string why = emu::lastOpenFailure(); // the latest open's or save's reason
            return fail(s, "cannot save " + fileName(before) + (target.empty() ? "" : " as " + target) + ": " +
                               (why.empty() ? "error " + std::to_string(err) : why));
        }
        std::printf("%s %s saved as %s\n", book ? "book" : "document", fileName(before).c_str(),
                    (target.empty() ? before : target).c_str());
        return true;
    }

    static bool fail(const Step &s, const std::string &why) {
        std::fprintf(stderr, "vexa-host: line %d: %s: %s\n", s.line, s.w[0].c_str(), why.c_str());
        return false;
    }
};

bool readLines(const std::string &path, std::vector<std::string> &lines) {
    std::ifstream file;
    std::istream *in = &std::cin;
    if (path != "-") {
        file.open(path);
        if (!file)
            return false;
        in = &file;
    }
    for (std::string line; std::getline(*in, line);)
        lines.push_back(line);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    std::string plugin = std::string(VEXA_DELIVERABLE_DIR) + "/VEXA_FM2022.so";
    std::string appdata, root, clientDir, scriptPath;
    std::vector<std::string> extraLines;
    int major = 17, minor = 0;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--plugin" && hasValue) {
            plugin = argv[++i];
        } else if (a == "--host-version" && hasValue) {
            std::string v = argv[++i];
            char extra;
            int n = std::sscanf(v.c_str(), "%d.%d%c", &major, &minor, &extra);
            if (n == 1)
                n = std::sscanf(v.c_str(), "%d%c", &major, &extra) == 1 ? 2 : 0, minor = 0;
            if (n != 2) {
                std::fprintf(stderr, "vexa-host: bad host version %s\n", v.c_str());
                usage();
                return kUsage;
            }
        } else if (a == "--appdata" && hasValue) {
            appdata = argv[++i];
        } else if (a == "--root" && hasValue) {
            root = argv[++i];
        } else if (a == "--client-dir" && hasValue) {
            clientDir = argv[++i];
        } else if (a == "-e" && hasValue) {
            extraLines.push_back(argv[++i]);
        } else if (a == "--help" || a == "-h") {
            usage();
            return kOk;
        } else if ((a == "-" || a[0] != '-') && scriptPath.empty()) {
            scriptPath = a;
        } else {
            std::fprintf(stderr, "vexa-host: unknown or incomplete argument %s\n", a.c_str());
            usage();
            return kUsage;
        }
    }

    std::vector<std::string> lines;
    if (!scriptPath.empty() && !readLines(scriptPath, lines)) {
        std::fprintf(stderr, "vexa-host: cannot read the script %s\n", scriptPath.c_str());
        usage();
        return kUsage;
    }
    lines.insert(lines.end(), extraLines.begin(), extraLines.end());
    std::vector<Step> steps;
    try {
        steps = parse(lines);
    } catch (const ScriptError &e) {
        std::fprintf(stderr, "vexa-host: %s%s\n", scriptPath.empty() || scriptPath == "-" ? "script " : (scriptPath + ": ").c_str(),
                     e.message.c_str());
        usage();
        return kUsage;
    }

    // The per-user folder: the one given, or a fresh one removed at exit.
    std::string tempAppdata;
    if (appdata.empty()) {
        std::string pattern = (fs::temp_directory_path() / "vexa-appdata-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "vexa-host: cannot make a temporary APPDATA folder\n");
            return kFailed;
        }
        appdata = tempAppdata = pattern;
    } else {
        std::error_code ec;
        fs::create_directories(appdata, ec);
        if (!fs::is_directory(appdata)) {
            std::fprintf(stderr, "vexa-host: the APPDATA folder %s cannot be made\n", appdata.c_str());
            return kFailed;
        }
        appdata = fs::absolute(appdata).lexically_normal().string();
    }
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code ec;
            if (!dir.empty())
                fs::remove_all(dir, ec);
        }
    } cleanup{tempAppdata};

    if (!root.empty())
        emu::setRoot(root);
    if (!clientDir.empty())
        emu::setClientDir(clientDir);
    emu::setEnv("APPDATA", emu::windowsPath(appdata));
    emu::setHostVersion(major, minor);
    std::string error = emu::loadPlugin(plugin);
    if (!error.empty()) {
        std::fprintf(stderr, "vexa-host: %s\n", error.c_str());
        return kFailed;
    }
    std::printf("vexa-host: host %d.%d, loaded %s\n", major, minor, plugin.c_str());
    std::printf("vexa-host: APPDATA is %s\n", emu::windowsPath(appdata).c_str());

    Run run;
    int status = kOk;
    for (const Step &s : steps) {
        if (!run.step(s)) {
            status = kFailed;
            break;
        }
    }
    if (status == kOk)
        run.start();
    run.report.flush();
    std::string problems = emu::userProblems();
    if (status == kOk && !problems.empty()) {
        std::fprintf(stderr, "vexa-host: the run went differently than scripted:\n%s", problems.c_str());
        status = kUnscripted;
    }
    emu::unloadPlugin();
    return status;
}
