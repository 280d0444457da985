// vexa-host: the host application's stand-in. Loads a plug-in library into the emulated host kit,
// starts it, and runs a script of user steps: commands, client calls, answers to dialogs, alerts,
// prompts and choosers. Prints everything the plug-in showed, in order. docs/vexa-host.md
// describes the script.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/emu/emu_control.h"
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

// Parses and checks the whole script before anything runs.
std::vector<Step> parse(const std::vector<std::string> &lines) {
    static const std::vector<std::pair<std::string, std::pair<size_t, size_t>>> verbs = {
        {"open", {1, 1}},   {"open-book", {1, 1}}, {"save", {0, 2}},   {"command", {1, 1}}, {"call", {1, 1}},
        {"client", {2, 2}}, {"alert", {1, 1}},     {"prompt", {1, 1}}, {"file", {1, 1}},    {"list", {1, 1}},
        {"esc", {0, 1}},    {"menus", {0, 1}},     {"dialog", {1, 1}},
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

const char *kHostMenus[] = {"!MakerMainMenu",        "!BookMainMenu",         "!ViewOnlyMainMenu",
                            "!ViewOnlyBookMainMenu", "!StructureContextMenu", "!TableTextContextMenu",
                            "!StructuredTextContextMenu"};

struct Run {
    bool started = false;
    Reporter report;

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
            } else { // open, open-book, save
                return fail(s, "\"" + v + "\" is not available yet: this host has no documents");
            }
        }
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
