// Every vexa-host example in docs/ (a ```vxs block) runs as written: from the repository's
// folder, with the options its first line names and the FM2022 deliverable; the lines of the
// ```text block that follows it appear in the output, in order. The usage block shown is what
// --help prints; the help step's line for each step is the step's row in docs/vexa-host.md. The
// user guide names every command the plug-in puts on the menus and every key the local settings
// reader knows.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/vexa_host_run.h"

namespace {

namespace fs = std::filesystem;

struct Example {
    std::string where; // file and line
    std::string options, script;
    std::vector<std::string> expected;
};

std::vector<Example> examples() {
    std::vector<Example> out;
    for (const auto &entry : fs::directory_iterator(fs::path(VEXA_SOURCE_DIR) / "docs")) {
        if (entry.path().extension() != ".md")
            continue;
        std::ifstream in(entry.path());
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        for (size_t i = 0; i < lines.size(); i++) {
            if (lines[i] != "```vxs")
                continue;
            Example e;
            e.where = entry.path().filename().string() + ":" + std::to_string(i + 1);
            size_t j = i + 1;
            const std::string head = "# vexa-host ";
            if (j < lines.size() && lines[j].rfind(head, 0) == 0) {
                e.options = lines[j].substr(head.size());
                if (e.options.size() >= 6 && e.options.compare(e.options.size() - 6, 6, "SCRIPT") == 0)
                    e.options.resize(e.options.size() - 6);
            }
            for (; j < lines.size() && lines[j] != "```"; j++)
                e.script += lines[j] + "\n";
            size_t k = j + 1;
            while (k < lines.size() && lines[k].empty())
                k++;
            if (k < lines.size() && lines[k] == "```text")
                for (k++; k < lines.size() && lines[k] != "```"; k++)
                    e.expected.push_back(lines[k]);
            out.push_back(e);
            i = j;
        }
    }
    return out;
}

TEST(DocsExamples, EveryExampleRunsAsWritten) {
    std::vector<Example> all = examples();
    ASSERT_FALSE(all.empty()) << "no ```vxs example found in docs/";
    std::string plugin = std::string(VEXA_DELIVERABLE_DIR) + "/VEXA_FM2022.so";
    for (const Example &e : all) {
        // vexa-host runs from the repository's folder, as the docs say.
        std::string cwd = fs::current_path().string();
        fs::current_path(VEXA_SOURCE_DIR);
        HostRun r = runVexaHost(plugin, e.script, e.options);
        fs::current_path(cwd);
        EXPECT_EQ(r.status, 0) << e.where << "\n" << r.out;
        size_t at = 0;
        for (const std::string &line : e.expected) {
            size_t found = r.out.find(line + "\n", at);
            EXPECT_NE(found, std::string::npos) << e.where << ": missing or out of order: " << line << "\n--- in ---\n"
                                                << r.out;
            if (found != std::string::npos)
                at = found + line.size();
        }
    }
}

TEST(DocsExamples, TheUsageShownIsWhatHelpPrints) {
    std::ifstream in(fs::path(VEXA_SOURCE_DIR) / "docs" / "vexa-host.md");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string doc = ss.str();
    size_t from = doc.find("```\nvexa-host [OPTIONS]");
    ASSERT_NE(from, std::string::npos) << "docs/vexa-host.md shows no usage block";
    from += 4;
    std::string shown = "usage: " + doc.substr(from, doc.find("```", from) - from);
    std::string cmd = std::string(VEXA_HOST_EXE) + " --help";
    FILE *p = popen(cmd.c_str(), "r");
    std::string help;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        help.append(buf, n);
    pclose(p);
    EXPECT_EQ(help, shown);
}

std::string readSource(const fs::path &relative) {
    std::ifstream in(fs::path(VEXA_SOURCE_DIR) / relative);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(DocsExamples, HelpListsEachStepAndShowsItsRowOfTheDoc) {
    // The steps and dialog actions help lists, by the first word of each listed line.
    std::string plugin = std::string(VEXA_DELIVERABLE_DIR) + "/VEXA_FM2022.so";
    HostRun r = runVexaHost(plugin, "help\n");
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> topics;
    std::istringstream listed(r.out.substr(r.out.find("> help\n")));
    for (std::string line; std::getline(listed, line);)
        if (line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ')
            topics.push_back(line.substr(2, line.find(' ', 2) - 2));
    for (const char *t : {"open", "command", "dialog", "alert", "help", "quit", "click", "close"})
        EXPECT_NE(std::find(topics.begin(), topics.end(), t), topics.end()) << t << "\n" << r.out;

    // Each has its row in the doc's tables ("| `open PATH` | ..."), which help STEP shows.
    const std::string doc = readSource("docs/vexa-host.md");
    std::string script;
    for (const std::string &t : topics)
        script += "help " + t + "\n";
    r = runVexaHost(plugin, script);
    ASSERT_EQ(r.status, 0) << r.out;
    for (const std::string &t : topics) {
        size_t row = doc.find("\n| `" + t + " ");
        if (row == std::string::npos)
            row = doc.find("\n| `" + t + "`");
        ASSERT_NE(row, std::string::npos) << "docs/vexa-host.md has no row for " << t;
        std::string line = doc.substr(row + 3, doc.find('\n', row + 1) - row - 3), plain;
        for (char c : line)
            if (c != '`')
                plain += c;
        size_t cut = plain.find(" | ");
        std::string form = plain.substr(0, cut), meaning = plain.substr(cut + 3, plain.rfind(" |") - cut - 3);
        std::string shown = "> help " + t + "\n" + form + "\n  " + meaning + "\n";
        EXPECT_NE(r.out.find(shown), std::string::npos) << shown << "\n--- in ---\n" << r.out;
    }
    r = runVexaHost(plugin, "help fly\n");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("line 1: help: no step \"fly\""), std::string::npos) << r.out;
}

// Each name missing from the text as `NAME`, one a line.
std::string missingFrom(const std::string &text, const std::set<std::string> &names) {
    std::string missing;
    for (const std::string &name : names)
        if (text.find("`" + name + "`") == std::string::npos)
            missing += name + "\n";
    return missing;
}

TEST(DocsExamples, TheUserGuideNamesEveryCommandAndEveryLocalSettingsKey) {
    const std::string guide = readSource("docs/user-guide.md");
    ASSERT_FALSE(guide.empty());

    // The commands as the plug-in puts them on the menus, with the version warning a host of
    // another version gets: "LABEL [TAG]" lines (a menu's line ends in " >").
    std::string plugin = std::string(VEXA_DELIVERABLE_DIR) + "/VEXA_FM2022.so";
    HostRun r = runVexaHost(plugin, "menus\n", "--host-version 16");
    ASSERT_EQ(r.status, 0) << r.out;
    std::set<std::string> commands;
    std::regex command(R"(\[(VEXA_[A-Za-z0-9_.]+)\]( \([^)]*\))?$)");
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, command))
            commands.insert(m[1]);
    }
    EXPECT_EQ(commands.size(), 38u) << r.out;
    EXPECT_EQ(missingFrom(guide, commands), "") << "commands missing from docs/user-guide.md";

    // The keys the local settings reader asks for (its message ids left aside).
    const std::string reader = readSource("plugin/vexa_local_settings.cpp");
    std::set<std::string> keys;
    std::regex key(R"re("([A-Z][A-Z0-9]*(_[A-Z0-9]+)+)")re");
    for (auto it = std::sregex_iterator(reader.begin(), reader.end(), key); it != std::sregex_iterator(); ++it)
        if ((*it)[1].str().rfind("VEXA_MSG_", 0) != 0)
            keys.insert((*it)[1]);
    EXPECT_GT(keys.size(), 80u);
    EXPECT_EQ(missingFrom(guide, keys), "") << "local settings keys missing from docs/user-guide.md";
}

} // namespace
