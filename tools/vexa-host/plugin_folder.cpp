// A fresh plug-in folder from the shipped files of resources/.
#include "plugin_folder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The files a plug-in folder holds as shipped.
const char *kShippedFiles[] = {"VEXA.ini",
                               "VEXA_Local_Settings.txt",
                               "VEXA_MainSettings_LocalCopy.fm",
                               "VEXA_Plugin_Report_Template.fm",
                               "VEXA_Strings_General_English.fm",
                               "XPath_Error_Report_Template.fm",
                               "QF_TranslationFileTemplate.fm"};

// Sets KEY=value on the key's line (keys ignore case); false when the key has no line.
bool setKey(std::vector<std::string> &lines, const std::string &key, const std::string &value) {
    // Takes the first line whose text before '=' matches the key; lines with no '=' are skipped,
    // so section headers and blank lines never match.
    for (std::string &line : lines) {
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string k = line.substr(0, eq);
        // Blanks before the '=' are dropped, so "Default_Scheme_Category = x" still matches.
        while (!k.empty() && (k.back() == ' ' || k.back() == '\t'))
            k.pop_back();
        // Only the file's characters are upper-cased before comparing, so the key must be passed
        // in upper case; "default_scheme_category" in the file then matches
        // "DEFAULT_SCHEME_CATEGORY".
        if (k.size() == key.size() && std::equal(k.begin(), k.end(), key.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) == b;
            })) {
            // The whole line is rewritten with the key as passed. A trailing '\r' that getline
            // left is kept, so a CRLF file keeps its line endings.
            line = key + "=" + value + (line.size() && line.back() == '\r' ? "\r" : "");
            return true;
        }
    }
    return false;
}

} // namespace

bool parseActiveSchemes(const std::string &text, ActiveSchemes &out, std::string &why) {
    // Fields are reset first, so nothing from an earlier parse survives; given is true even when
    // parsing then fails.
    out = ActiveSchemes{};
    out.given = true;
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, '/');)
        parts.push_back(part);
    if (!text.empty() && text.back() == '/')
        parts.push_back("");
    for (const std::string &p : parts)
        for (char c : p)
            if (static_cast<unsigned char>(c) < 0x20) {
                why = "a scheme name holds no control characters";
                return false;
            }
    // The coloring and validation parts may be empty, but the category may not; "/B" and "A" are
    // rejected.
    if (parts.size() < 2 || parts.size() > 3 || parts[0].empty()) {
        why = "--schemes takes CATEGORY/COLORING[/VALIDATION], not \"" + text + "\"";
        return false;
    }
    out.category = parts[0];
    out.coloring = parts[1];
    out.validation = parts.size() > 2 ? parts[2] : "";
    return true;
}

bool preparePluginFolder(const std::string &resourcesDir, const std::string &folder, const ActiveSchemes &schemes,
                         std::string &why) {
    std::error_code ec;
    // copy_file with default options fails when the target exists, which is why the folder must be
    // empty.
    for (const char *f : kShippedFiles) {
        fs::copy_file(fs::path(resourcesDir) / f, fs::path(folder) / f, ec);
        if (ec) {
            why = "cannot copy " + (fs::path(resourcesDir) / f).string() + ": " + ec.message();
            return false;
        }
    }
    // Without --schemes, the shipped settings file stays exactly as copied.
    if (!schemes.given)
        return true;
    fs::path settings = fs::path(folder) / "VEXA_Local_Settings.txt";
    std::vector<std::string> lines;
    {
        // Binary mode keeps each '\r', which setKey preserves.
        std::ifstream in(settings, std::ios::binary);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    auto value = [](const std::string &s) { return s.empty() ? std::string("<none>") : s; };
    // The lines are only changed in memory until all three keys are found, so a missing key leaves
    // the file untouched.
    if (!setKey(lines, "DEFAULT_SCHEME_CATEGORY", schemes.category) ||
        !setKey(lines, "COLOR_DEFAULT_COLORING_SCHEME", value(schemes.coloring)) ||
        !setKey(lines, "VAL_DEFAULT_VALIDATION_SCHEME", value(schemes.validation))) {
        why = settings.string() + " lacks a scheme setting";
        return false;
    }
    // The new text goes to a side file and then replaces the settings by rename, so a failed write
    // leaves the copied file as it was.
    fs::path temp = settings;
    temp += ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // Every line is written with '\n', so the file ends with a newline even if the shipped
        // copy did not.
        for (const std::string &line : lines)
            out << line << '\n';
        // Closing before the check catches errors that only show when the stream is flushed.
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            why = "cannot write " + settings.string();
            return false;
        }
    }
    fs::rename(temp, settings, ec);
    if (ec) {
        why = "cannot write " + settings.string() + ": " + ec.message();
        return false;
    }
    return true;
}
