// The plug-in's folder vexa-host prepares when none is given: a fresh copy of the shipped files
// of resources/, with the scheme category and schemes to make active at start-up.
#ifndef VEXA_HOST_PLUGIN_FOLDER_H
#define VEXA_HOST_PLUGIN_FOLDER_H

#include <string>

// What --schemes names: "CATEGORY/COLORING[/VALIDATION]"; an empty part keeps "<none>".
struct ActiveSchemes {
    bool given = false;
    std::string category, coloring, validation;
};

// Parses the --schemes value; false with the reason.
bool parseActiveSchemes(const std::string &text, ActiveSchemes &out, std::string &why);

// Copies the shipped files from resourcesDir into folder (which exists and is empty) and writes
// the active schemes into its local settings; false with the reason.
bool preparePluginFolder(const std::string &resourcesDir, const std::string &folder, const ActiveSchemes &schemes,
                         std::string &why);

#endif
