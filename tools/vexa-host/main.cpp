// vexa-host: the host application's stand-in. Loads a plug-in library into the emulated host kit,
// starts it, and runs a script of user steps: opening and saving documents and books, commands,
// client calls, answers to dialogs, alerts, prompts and choosers. Prints everything the plug-in
// showed, in order. docs/vexa-host.md describes the script.
#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/emu/emu_control.h"
#include "host/emu/emu_docs_control.h"
#include "host/emu/emu_internal.h" // the path mapping
#include "host/emu/emu_user.h"
#include "host/fdk.h"
#include "documents.h"
#include "edits.h"
#include "help.h"
#include "host_text.h"
#include "plugin_folder.h"
#include "script.h"
#include "selection.h"
#include "terminal.h"

namespace fs = std::filesystem;

namespace {

enum Exit { kOk = 0, kFailed = 1, kUsage = 2, kUnscripted = 3 };

// The same text as docs/vexa-host.md shows (a test compares them).
void usage(FILE *to) {
    std::fprintf(to,
                 "usage: vexa-host [OPTIONS] [SCRIPT]\n"
                 "  --plugin LIBRARY   the plug-in library (default: VEXA_FM2022 of this build)\n"
                 "  --host-version V   the host version the session reports, MAJOR[.MINOR] (default 17.0)\n"
                 "  --appdata DIR      the per-user folder, given to the plug-in as APPDATA; default: a fresh\n"
                 "                     temporary folder, removed at exit\n"
                 "  --root DIR         where Windows paths live on this machine (default /)\n"
                 "  --client-dir PATH  the plug-in's folder, Windows form; default: a fresh temporary copy of\n"
                 "                     the shipped files of resources/, removed at exit\n"
                 "  --schemes CATEGORY/COLORING[/VALIDATION]\n"
                 "                     in that fresh folder, the scheme category and schemes active at start-up\n"
                 "  --view DIR         at the end, the page view (PNG pages) of every document and book the\n"
                 "                     script opened and that is still open, into DIR; also the folder of view\n"
                 "                     steps that name none\n"
                 "  --keep             keep the fresh plug-in's folder and APPDATA at exit, and say where\n"
                 "  --startup-fail OP[:NTH]\n"
                 "                     the NTH call (default 1; 0: every call) of the host operation OP\n"
                 "                     from the plug-in's start-up on fails, as a fail step does (repeatable)\n"
                 "  -e LINE            one script line (repeatable; runs after the SCRIPT file)\n"
                 "  SCRIPT             a script file, \"-\" for standard input (docs/vexa-host.md); without\n"
                 "                     one, steps typed at the terminal run one by one, until quit\n");
}

// Prints what the plug-in shows as it happens (the host kit's transcript: dialogs, alerts,
// status lines, console output, calls to other clients); flush ends a console line left open.
struct Reporter {
    Reporter() {
        emu::setTranscript([](const std::string &text) {
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fflush(stdout);
        });
    }
    ~Reporter() { emu::setTranscript(nullptr); }
    void flush() {
        emu::transcriptFlush();
        emu::clearConsole(); // printed already
        std::fflush(stdout);
    }
};

// Why a path of the script has no place under the root; "" when it has.
std::string outsideRoot(const std::string &path) {
    std::string w = hostPath(path);
    if (w.find('\\') == std::string::npos || !emu::insideRoot(w))
        return emu::outsideRootReason(path);
    return "";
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

// A step's words as a line: words with blanks or quotes quoted.
std::string joined(const std::vector<std::string> &w) {
    std::string out;
    for (const std::string &x : w) {
        bool quote = x.empty() || x.find_first_of(" \t\"\\#") != std::string::npos;
        std::string q;
        for (char c : x)
            q += (quote && (c == '"' || c == '\\')) ? std::string("\\") + c : std::string(1, c);
        out += (out.empty() ? "" : " ") + (quote ? "\"" + q + "\"" : q);
    }
    return out;
}

const char *kHostMenus[] = {"!MakerMainMenu",        "!BookMainMenu",         "!ViewOnlyMainMenu",
                            "!ViewOnlyBookMainMenu", "!StructureContextMenu", "!TableTextContextMenu",
                            "!StructuredTextContextMenu"};

struct Run {
    bool started = false;
    bool quit = false; // a quit step ended the run
    bool keep = false; // a keep step asked to keep the fresh folders
    // The failures the script's fail steps and --startup-fail injected, to tell at the end which
    // never fired: what the script said, "line 2: fail FdkSave 2" or "--startup-fail FdkSave:2".
    struct Armed {
        std::string what, op;
        uint64_t nth, number;
        bool startup;
    };
    std::vector<Armed> armed;
    long long lastResult = 0; // of the latest call step, for {result}
    std::string viewDir; // --view, Windows form
    Reporter report;
    SessionDocuments docs; // what the script opened, and what the plug-in opened

    void start() {
        if (started)
            return;
        started = true;
        emu::callInitialize(0);
        std::printf("vexa-host: plug-in initialised (UTF-8 %s)\n", emu::utf8Selected() ? "selected" : "not selected");
        report.flush();
    }

    // What the step left: a console line ended, the documents and books the plug-in opened, those
    // it changed.
    void afterStep() {
        report.flush();
        if (started)
            announceDocuments(docs);
        std::fflush(stdout);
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
        } else if (v == "fail") {
            // a host failure, as a full disk or a refused file gives it, counted from here: the
            // plug-in's start-up is over first
            start();
            uint64_t nth = s.w.size() > 2 ? parseFailCall(s.w[2], s.where) : 1;
            armed.push_back(Armed{s.where + ": " + joined(s.w), arg, nth, emu::injectFailure(arg, nth, FDK_E_FILE_IO), false});
        } else if (v == "dialog") {
            emu::scriptDialog(std::atoi(arg.c_str()), s.actions);
        } else if (v == "quit") {
            quit = true;
        } else if (v == "keep") {
            keep = true;
        } else if (v == "help") {
            std::string why, text = helpText(arg, std::string(VEXA_SOURCE_DIR) + "/docs/vexa-host.md", why);
            std::printf("> %s\n%s", joined(s.w).c_str(), text.c_str());
            if (!why.empty())
                return fail(s, why);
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
                std::string why;
                std::string text = expandCallText(arg, &lastResult, why);
                if (!why.empty())
                    return fail(s, why);
                bool delivered = false;
                // The call's line comes before what the plug-in shows, its value after.
                emu::transcriptBegin("> call \"" + arg + "\"");
                int result = emu::clientCall(text, &delivered);
                emu::transcriptEnd(delivered ? " = " + std::to_string(result) : " (not delivered)");
                report.flush();
                if (!delivered)
                    return fail(s, "the plug-in does not take client calls (notification 13 not requested)");
                lastResult = result;
                if (!expected(s, result))
                    return false;
            } else if (v == "load-client") {
                std::printf("> load-client %s\n", arg.c_str());
                // A bare name is a client library built beside vexa-host: notifyclient.
                bool bare = arg.find('/') == std::string::npos;
                std::string err = emu::loadOtherClient(
                    bare ? std::string(VEXA_DELIVERABLE_DIR) + "/../lib/vexa_" + arg + ".so" : arg);
                report.flush();
                if (!err.empty())
                    return fail(s, err);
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
            } else if (v == "select") {
                std::printf("> %s\n", joined(s.w).c_str());
                std::string err = runSelect(s.select);
                report.flush();
                if (!err.empty())
                    return fail(s, err);
            } else if (v == "selection") {
                std::printf("> selection\n");
                FdkObjectId doc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
                if (!doc)
                    return fail(s, "there is no active document");
                std::printf("%s\n", describeSelection(doc).c_str());
            } else if (v == "attribute") {
                std::printf("> %s\n", joined(s.w).c_str());
                std::string err = runSetAttribute(s.select.element, s.w[2], std::vector<std::string>(s.w.begin() + 3, s.w.end()));
                report.flush();
                if (!err.empty())
                    return fail(s, err);
            } else if (v == "insert" || v == "wrap" || v == "change" || v == "drag") {
                std::printf("> %s\n", joined(s.w).c_str());
                std::string err = v == "insert" ? runInsert(arg)
                                  : v == "wrap" ? runWrap(arg)
                                  : v == "change" ? runChange(arg)
                                                  : runDrag(s.select.element, s.w[2], s.to);
                report.flush();
                if (!err.empty())
                    return fail(s, err);
            } else if (v == "follow-link") {
                return followLink(s);
            } else if (v == "open" || v == "open-book") {
                return open(s, v == "open-book");
            } else if (v == "view") {
                return view(s);
            } else if (v == "save-book") {
                return saveBook(s);
            } else {
                return save(s);
            }
        }
        return true;
    }

    // Opens a document or book as the user does: shown, active, notification 2 for a document.
    bool open(const Step &s, bool book) {
        std::printf("> %s %s\n", s.w[0].c_str(), s.w[1].c_str());
        if (std::string why = outsideRoot(s.w[1]); !why.empty())
            return fail(s, "cannot open " + s.w[1] + ": " + why);
        std::string path = hostPath(s.w[1]);
        // A file open in several windows comes up in the one last in front, as the host brings
        // up the window the user saw last.
        std::string several;
        FdkObjectId id = openAt(path, s.w[1], &several);
        size_t opens = emu::documentEvents().size();
        if (id && !several.empty())
            FdkSetInt(0, id, FDK_P_DOC_FRONT, 1);
        else
            id = emu::userOpen(path);
        report.flush();
        if (!id)
            return fail(s, "cannot open " + path + ": " + emu::lastOpenFailure());
        bool isBook = FDK_KIND_OF(id) == FDK_KIND_BOOK;
        if (isBook != book) {
            // Only what this step opened is closed again: a document open before keeps its changes.
            if (emu::documentEvents().size() > opens)
                FdkClose(id, 1);
            return fail(s, path + (isBook ? " is a book: open it with open-book" : " is not a book: open it with open"));
        }
        docs.opened.push_back(OpenedByScript{id, s.w[1], path});
        tellSeveral(several);
        if (!book) {
            FdkObjectId root = FdkGetId(0, id, FDK_P_HIGHEST_ELEMENT);
            std::printf("document %s opened: %d elements and text nodes\n", fileName(path).c_str(), countElements(id, root));
            return true;
        }
        std::printf("book %s opened\n", fileName(path).c_str());
        // Each component by its path from the book's folder, so that two chapters of one file name
        // are told apart; indented by the book's folders and groups.
        std::string bookPath = stringProp(0, id, FDK_P_NAME);
        size_t cut = bookPath.find_last_of("\\/");
        std::string folder = cut == std::string::npos ? "" : bookPath.substr(0, cut);
        for (FdkObjectId c = FdkGetId(0, id, FDK_P_BOOK_FIRST_COMPONENT); c; c = FdkGetId(id, c, FDK_P_COMP_NEXT_IN_BOOK)) {
            int depth = 1;
            for (FdkObjectId up = FdkGetId(id, c, FDK_P_COMP_PARENT); up; up = FdkGetId(id, up, FDK_P_COMP_PARENT))
                depth++;
            int type = FdkGetInt(id, c, FDK_P_COMP_TYPE);
            std::string shown = "(folder)";
            if (type == FDK_COMP_DOCUMENT)
                shown = componentPath(folder, stringProp(id, c, FDK_P_NAME));
            std::printf("%*s%s\n", 2 * depth, "", shown.c_str());
        }
        return true;
    }

    // A component's path as open-book lists it: from the book's folder in native form
    // ("ch/a.fm", "../common/b.fm"), or the native path of one on another drive or share.
    static std::string componentPath(const std::string &bookFolder, const std::string &path) {
        std::string rel = emu::pathFromFolder(bookFolder, path);
        if (rel.empty() || rel[0] == '\\' || (rel.size() >= 2 && rel[1] == ':')) {
            std::string native = emu::nativePath(path);
            return native.empty() ? path : native;
        }
        for (char &ch : rel)
            if (ch == '\\')
                ch = '/';
        return rel;
    }

    // The line that says which of several open documents a step took, when it took one of several.
    static void tellSeveral(const std::string &several) {
        if (!several.empty())
            std::printf("%s\n", several.c_str());
    }

    // Saves in place or to a path; the file type comes from the path's extension.
    bool save(const Step &s) {
        std::string name = s.w.size() > 1 ? s.w[1] : "";
        std::string target = s.w.size() > 2 ? hostPath(s.w[2]) : "";
        std::printf("> save%s%s%s%s\n", name.empty() ? "" : " ", name.c_str(), target.empty() ? "" : " ",
                    target.empty() ? "" : s.w[2].c_str());
        if (s.w.size() > 2)
            if (std::string why = outsideRoot(s.w[2]); !why.empty())
                return fail(s, "cannot save as " + s.w[2] + ": " + why);
        std::string several;
        FdkObjectId id = namedDocument(docs, name, &several);
        if (!id)
            return fail(s, name.empty() ? "no document or book is open" : "no open document or book " + name);
        tellSeveral(several);
        return saveOne(s, id, target);
    }

    // save-book [BOOK]: the changed documents of a book (named as for save; without BOOK the active
    // book, else the latest one the script opened) saved in place, in book order, then the book
    // when it changed, as the host's save of all files in a book does.
    bool saveBook(const Step &s) {
        std::printf("> %s\n", joined(s.w).c_str());
        std::string several;
        FdkObjectId book = s.w.size() > 1 ? namedDocument(docs, s.w[1], &several) : FdkGetId(0, 0, FDK_P_SESS_ACTIVE_BOOK);
        for (auto it = docs.opened.rbegin(); s.w.size() < 2 && !book && it != docs.opened.rend(); ++it)
            if (FDK_KIND_OF(it->id) == FDK_KIND_BOOK && FdkIsObjectValid(0, it->id))
                book = it->id;
        if (!book || FDK_KIND_OF(book) != FDK_KIND_BOOK)
            return fail(s, s.w.size() < 2 ? "no book is open" : "no open book " + s.w[1]);
        tellSeveral(several);
        std::vector<FdkObjectId> changed = changedComponentDocuments(book);
        if (FdkGetInt(0, book, FDK_P_DOC_MODIFIED) == 1)
            changed.push_back(book);
        if (changed.empty())
            std::printf("book %s and its open documents have no changes to save\n", stepName(book).c_str());
        for (FdkObjectId id : changed)
            if (!saveOne(s, id, ""))
                return false;
        return true;
    }

    // Saves a document or book in place ("" target) or as the target, by its extension.
    bool saveOne(const Step &s, FdkObjectId id, const std::string &target) {
        std::string before = stringProp(0, id, FDK_P_NAME);
        std::string shown = stepName(id);
        int type = fileTypeOf(target.empty() ? before : target);
        bool book = FDK_KIND_OF(id) == FDK_KIND_BOOK;
        if (target.empty() && !book && titledCopy(id))
            return fail(s, shown + " is a copy the plug-in opened from " + emu::nativePath(before) +
                               "; saved in place it would write over that file: give it a path of its own (save " +
                               shown + " PATH)");
        if (book && type != FDK_FILE_DOCUMENT && type != FDK_FILE_PDF)
            return fail(s, "a book is saved as a book file or as PDF, not as " + fileName(target));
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
            return fail(s, "cannot save " + shown + (target.empty() ? "" : " as " + target) + ": " +
                               (why.empty() ? "error " + std::to_string(err) : why));
        }
        std::printf("%s %s saved as %s\n", book ? "book" : "document", shown.c_str(),
                    emu::nativePath(target.empty() ? before : target).c_str());
        return true;
    }

    // Writes the page view of a document or book into a folder and lists the pages.
    bool writeView(FdkObjectId id, const std::string &dir, std::string &why) {
        std::string name = fileName(stringProp(0, id, FDK_P_NAME));
        std::vector<std::string> pages = emu::writePageView(id, dir, why);
        report.flush();
        if (pages.empty()) {
            why = "cannot write the pages of " + name + ": " + why;
            return false;
        }
        std::printf("view of %s: %zu page%s\n", name.c_str(), pages.size(), pages.size() == 1 ? "" : "s");
        for (const std::string &p : pages)
            std::printf("  %s\n", emu::nativePath(p).c_str());
        return true;
    }

    // The page view of a document or book, named as for save, into DIR or the --view folder.
    bool view(const Step &s) {
        std::string name = s.w.size() > 1 ? s.w[1] : "";
        std::printf("> %s\n", joined(s.w).c_str());
        if (s.w.size() > 2)
            if (std::string why = outsideRoot(s.w[2]); !why.empty())
                return fail(s, "cannot write pages into " + s.w[2] + ": " + why);
        std::string dir = s.w.size() > 2 ? hostPath(s.w[2]) : viewDir;
        if (dir.empty())
            return fail(s, "no folder for the pages: give one (view DOC DIR) or --view DIR");
        std::error_code ec;
        if (fs::create_directories(emu::nativePath(dir), ec); ec)
            return fail(s, "cannot make the folder " + emu::nativePath(dir) + ": " + ec.message());
        std::string several;
        FdkObjectId id = namedDocument(docs, name, &several);
        if (!id)
            return fail(s, name.empty() ? "no document or book is open" : "no open document or book " + name);
        tellSeveral(several);
        std::string why;
        return writeView(id, dir, why) || fail(s, why);
    }

    // --view: the pages of every document and book the script opened that is still open.
    bool viewAll() {
        std::vector<FdkObjectId> done;
        for (const OpenedByScript &o : docs.opened) {
            if (!FdkIsObjectValid(0, o.id) || std::find(done.begin(), done.end(), o.id) != done.end())
                continue;
            done.push_back(o.id);
            std::string why;
            if (!writeView(o.id, viewDir, why)) {
                std::fprintf(stderr, "vexa-host: --view: %s\n", why.c_str());
                return false;
            }
        }
        return true;
    }

    // A call step's answer against the one it states; false (reported) when they differ.
    static bool expected(const Step &s, int result) {
        return !s.expects || result == s.expected ||
               fail(s, "\"" + s.w[1] + "\" answered " + std::to_string(result) + ", expected " + std::to_string(s.expected));
    }

    // follow-link N [DOC]: the nth link of a document (named as for save; without DOC the active
    // one), followed as the host's hypertext does.
    bool followLink(const Step &s) {
        std::printf("> %s\n", joined(s.w).c_str());
        std::string several;
        FdkObjectId doc = s.w.size() > 2 ? namedDocument(docs, s.w[2], &several) : FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
        if (!doc || FDK_KIND_OF(doc) != FDK_KIND_DOC)
            return fail(s, s.w.size() > 2 ? "no open document " + s.w[2] : "no document is active");
        tellSeveral(several);
        std::string err = runFollowLink(doc, std::atoi(s.w[1].c_str()));
        report.flush();
        return err.empty() || fail(s, err);
    }

    // The failures of fail steps that never met their call, one line each; "" when all fired.
    std::string unfired() const {
        std::string out;
        for (const Armed &a : armed) {
            uint64_t calls = emu::failureCalls(a.number);
            if (calls >= std::max<uint64_t>(a.nth, 1))
                continue;
            out += a.what + " never fired (" + a.op +
                   (calls == 0 ? " was not called" : calls == 1 ? " was called once" : " was called " + std::to_string(calls) + " times") +
                   (a.startup ? " from the start-up on)\n" : " after it)\n");
        }
        return out;
    }

    static bool fail(const Step &s, const std::string &why) {
        std::fflush(stdout);
        std::fprintf(stderr, "vexa-host: %s: %s: %s\n", s.where.c_str(), s.w[0].c_str(), why.c_str());
        return false;
    }
};

// Reads the script file ("-": standard input); "" or why it cannot.
std::string readLines(const std::string &path, std::vector<Line> &lines) {
    std::ifstream file;
    std::istream *in = &std::cin;
    if (path != "-") {
        std::error_code ec;
        if (fs::is_directory(path, ec))
            return path + " is a folder, not a script";
        file.open(path);
        if (!file)
            return "cannot read the script " + path;
        in = &file;
    }
    for (std::string line; std::getline(*in, line);)
        lines.push_back(Line{line, "line " + std::to_string(lines.size() + 1)});
    if (in->bad())
        return "cannot read the script " + path;
    return "";
}

// MAJOR[.MINOR], digits only.
bool parseVersion(const std::string &v, int &major, int &minor) {
    size_t dot = v.find('.');
    std::string a = v.substr(0, dot), b = dot == std::string::npos ? "0" : v.substr(dot + 1);
    auto number = [](const std::string &t, int &out) {
        if (t.empty() || t.size() > 4 || t.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::atoi(t.c_str());
        return true;
    };
    return number(a, major) && number(b, minor);
}

// A fresh temporary folder under base; "" when it cannot be made.
std::string freshFolder(const fs::path &base, const char *prefix) {
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) ? fs::absolute(pattern).lexically_normal().string() : "";
}

// By hand: steps typed at the terminal, each line (a dialog with its actions up to its end) checked
// and run on its own; a step that fails or a line that is wrong is reported and the session goes
// on, until quit or the end of the input. What the host asks and no step answered is asked at the
// terminal. Exit 1 when a step failed.
int byHand(Run &run) {
    std::printf("vexa-host: by hand: type a step (help lists them); quit or the end of the input ends the session\n");
    askAtTerminal();
    run.start();
    bool failed = false;
    std::vector<Line> pending; // the lines of a dialog step up to its end
    for (int n = 1; !run.quit; n++) {
        std::optional<std::string> text = typedLine(pending.empty() ? "vexa-host> " : "  ...> ");
        if (!text)
            break;
        pending.push_back(Line{*text, "line " + std::to_string(n)});
        std::vector<Step> typed;
        try {
            bool unfinished = false;
            typed = parse(pending, &unfinished);
            if (unfinished)
                continue;
        } catch (const ScriptError &e) {
            std::fprintf(stderr, "vexa-host: %s\n", e.message.c_str());
            std::fflush(stderr);
            pending.clear();
            continue;
        }
        pending.clear();
        for (const Step &s : typed) {
            if (!run.step(s))
                failed = true;
            run.afterStep();
        }
        run.report.flush();
        std::fflush(stderr);
    }
    return failed ? kFailed : kOk;
}

int usageError(const std::string &message) {
    std::fprintf(stderr, "vexa-host: %s\n", message.c_str());
    usage(stderr);
    return kUsage;
}

} // namespace

int main(int argc, char **argv) {
    std::string plugin = std::string(VEXA_DELIVERABLE_DIR) + "/VEXA_FM2022.so";
    std::string appdata, root, clientDir, scriptPath, viewDir;
    bool keep = false;
    ActiveSchemes schemes;
    std::vector<Line> extraLines;
    std::vector<std::pair<std::string, uint64_t>> startupFailures;
    int major = 17, minor = 0;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--plugin" && hasValue) {
            plugin = argv[++i];
        } else if (a == "--host-version" && hasValue) {
            std::string v = argv[++i];
            if (!parseVersion(v, major, minor))
                return usageError("bad host version " + v + ": write MAJOR[.MINOR], for example 17.0");
        } else if (a == "--appdata" && hasValue) {
            appdata = argv[++i];
        } else if (a == "--root" && hasValue) {
            root = argv[++i];
        } else if (a == "--client-dir" && hasValue) {
            clientDir = argv[++i];
        } else if (a == "--schemes" && hasValue) {
            std::string why;
            if (!parseActiveSchemes(argv[++i], schemes, why))
                return usageError(why);
        } else if (a == "--view" && hasValue) {
            viewDir = argv[++i];
        } else if (a == "--keep") {
            keep = true;
        } else if (a == "--startup-fail" && hasValue) {
            std::string v = argv[++i];
            size_t colon = v.find(':');
            uint64_t nth = 1;
            try {
                if (colon != std::string::npos)
                    nth = parseFailCall(v.substr(colon + 1), "bad --startup-fail " + v);
            } catch (const ScriptError &e) {
                return usageError(e.message);
            }
            if (!emu::isHostOperation(v.substr(0, colon)))
                return usageError("bad --startup-fail " + v + ": the host has no operation \"" + v.substr(0, colon) +
                                  "\" (name one as the host kit does, such as FdkSave or FdkOpen, or FileWrite)");
            startupFailures.emplace_back(v, nth);
        } else if (a == "-e" && hasValue) {
            std::string line = argv[++i];
            extraLines.push_back(Line{line, "-e \"" + line + "\""});
        } else if (a == "--help" || a == "-h") {
            usage(stdout);
            return kOk;
        } else if ((a == "-" || a[0] != '-') && scriptPath.empty()) {
            scriptPath = a;
        } else {
            return usageError("unknown or incomplete argument " + a);
        }
    }
    if (schemes.given && !clientDir.empty())
        return usageError("--schemes sets up the fresh plug-in folder; with --client-dir set the schemes in its "
                          "VEXA_Local_Settings.txt");
    std::error_code ec;
    if (!root.empty() && !fs::is_directory(root, ec))
        return usageError("the root " + root + " is not a folder");

    std::vector<Line> lines;
    if (!scriptPath.empty())
        if (std::string why = readLines(scriptPath, lines); !why.empty())
            return usageError(why);
    lines.insert(lines.end(), extraLines.begin(), extraLines.end());
    std::vector<Step> steps;
    try {
        steps = parse(lines);
    } catch (const ScriptError &e) {
        bool fileLine = e.message.rfind("line ", 0) == 0;
        std::string from = !fileLine ? "" : scriptPath == "-" ? "script " : scriptPath + ": ";
        return usageError(from + e.message);
    }

    // What vexa-host makes for the run, in one temporary folder removed at exit (under the root
    // when one is given): the per-user folder and the plug-in's folder, when not given.
    struct Cleanup {
        std::string dir;
        bool keep = false;
        ~Cleanup() {
            std::error_code ec;
            if (!dir.empty() && !keep)
                fs::remove_all(dir, ec);
        }
    } cleanup;
    if (appdata.empty() || clientDir.empty()) {
        cleanup.dir = freshFolder(root.empty() ? fs::temp_directory_path(ec) : fs::path(root), "vexa-host");
        if (cleanup.dir.empty()) {
            std::fprintf(stderr, "vexa-host: cannot make a temporary folder\n");
            return kFailed;
        }
    }
    if (appdata.empty()) {
        appdata = cleanup.dir + "/appdata";
        fs::create_directory(appdata, ec);
    } else {
        fs::create_directories(appdata, ec);
        appdata = fs::absolute(appdata).lexically_normal().string();
    }
    if (!fs::is_directory(appdata, ec)) {
        std::fprintf(stderr, "vexa-host: the APPDATA folder %s cannot be made\n", appdata.c_str());
        return kFailed;
    }
    if (!root.empty())
        emu::setRoot(root);
    std::string freshClient;
    if (clientDir.empty()) {
        freshClient = cleanup.dir + "/plugin";
        std::string why;
        if (!fs::create_directory(freshClient, ec) ||
            !preparePluginFolder(std::string(VEXA_SOURCE_DIR) + "/resources", freshClient, schemes, why)) {
            std::fprintf(stderr, "vexa-host: cannot prepare the plug-in's folder: %s\n",
                         why.empty() ? freshClient.c_str() : why.c_str());
            return kFailed;
        }
        clientDir = emu::windowsPath(freshClient);
    }
    emu::setClientDir(clientDir);
    emu::setEnv("APPDATA", emu::windowsPath(appdata));
    emu::setHostVersion(major, minor);
    std::string error = emu::loadPlugin(plugin);
    if (!error.empty()) {
        std::fprintf(stderr, "vexa-host: %s\n", error.c_str());
        return kFailed;
    }
    std::printf("vexa-host: host %d.%d, loaded %s\n", major, minor, plugin.c_str());
    const char *atExit = keep ? "kept at exit" : "removed at exit";
    if (!freshClient.empty())
        std::printf("vexa-host: the plug-in's folder is %s (a fresh copy of resources/, %s)\n", freshClient.c_str(),
                    atExit);
    bool freshAppdata = appdata.rfind(cleanup.dir, 0) == 0 && !cleanup.dir.empty();
    std::printf("vexa-host: APPDATA is %s%s%s%s\n", appdata.c_str(), freshAppdata ? " (" : "", freshAppdata ? atExit : "",
                freshAppdata ? ")" : "");

    Run run;
    if (!viewDir.empty()) {
        fs::create_directories(viewDir, ec);
        if (!fs::is_directory(viewDir, ec)) {
            std::fprintf(stderr, "vexa-host: the view folder %s cannot be made\n", viewDir.c_str());
            return kFailed;
        }
        std::string absolute = fs::absolute(viewDir).lexically_normal().string();
        if (std::string why = outsideRoot(absolute); !why.empty()) {
            std::fprintf(stderr, "vexa-host: --view %s: %s\n", viewDir.c_str(), why.c_str());
            return kFailed;
        }
        run.viewDir = emu::windowsPath(absolute);
    }
    for (const auto &[given, nth] : startupFailures) {
        std::string op = given.substr(0, given.find(':'));
        run.armed.push_back(Run::Armed{"--startup-fail " + given, op, nth, emu::injectFailure(op, nth, FDK_E_FILE_IO), true});
    }
    int status = kOk;
    if (scriptPath.empty() && extraLines.empty() && isatty(STDIN_FILENO)) {
        status = byHand(run);
    } else {
        for (const Step &s : steps) {
            bool done = run.step(s);
            run.afterStep();
            if (!done) {
                status = kFailed;
                break;
            }
            if (run.quit)
                break;
        }
    }
    if (status == kOk) {
        run.start();
        run.afterStep();
    }
    if (status == kOk && !run.viewDir.empty() && !run.viewAll())
        status = kFailed;
    run.report.flush();
    // as the host asks before quitting: what would be lost
    if (std::string unsaved = run.started ? unsavedDocuments() : ""; !unsaved.empty())
        std::printf("vexa-host: the session ends with changes not saved in:\n%s", unsaved.c_str());
    std::fflush(stdout);
    std::string problems = emu::userProblems() + run.unfired();
    if (status == kOk && !problems.empty()) {
        std::fprintf(stderr, "vexa-host: the run went differently than scripted:\n%s", problems.c_str());
        status = kUnscripted;
    }
    emu::unloadPlugin();
    cleanup.keep = keep || run.keep;
    if (cleanup.keep && !cleanup.dir.empty()) {
        std::string what = freshClient.empty() ? "" : "the plug-in's folder " + freshClient;
        std::string again = freshClient.empty() ? "" : " --client-dir '" + clientDir + "'";
        if (freshAppdata) {
            what += (what.empty() ? "" : " and ") + std::string("APPDATA ") + appdata;
            again += " --appdata '" + appdata + "'";
        }
        std::printf("vexa-host: kept %s; to go on with them: vexa-host%s\n", what.c_str(), again.c_str());
    }
    return status;
}
