/* The plug-in's globals at their defaults, the ini file beside the plug-in, the per-user settings
 * folder and the settings paths. */
#ifndef VEXA_INSTALL_H
#define VEXA_INSTALL_H

#include "../host/fdk_types.h"
#include "vexa_settings_paths.h" /* the settings folder, the files' names and paths */

#define VEXA_INI_FILE "VEXA.ini"
#define VEXA_VERSION_FILE "VEXA_Version.ini"

/* Where the settings files live: beside the plug-in, or in the user's own folder. */
enum { VEXA_SETTINGS_IN_CLIENT_FOLDER = 1, VEXA_SETTINGS_PER_USER = 2 };

FDK_BEGIN_DECLS

extern char *vexa_clientFolder;       /* the plug-in's folder, normalised */
extern int vexa_settingsLocation;     /* VEXA_SETTINGS_IN_CLIENT_FOLDER or VEXA_SETTINGS_PER_USER */
extern int vexa_hostMajorVersion;     /* the running host's major version */

/* The settings location an ini file's lines select: SETTINGS_LOCATION (ignoring case, "="
 * separator, lines trimmed of blanks) beginning with "IN" keeps the files in the client folder;
 * any other value, no such line or no lines at all select the per-user folder. */
int vexa_SettingsLocationFromIni(const FdkStrings *lines);
/* Every global at its default, the client folder, the settings paths in the client folder, then
 * the settings location from the ini file. Reports nothing. */
void vexa_InitGlobals(void);
/* Creates the per-user settings folder when missing, writes the version file when missing,
 * copies the shipped files that are missing there (never over an existing file) and points the
 * settings paths at it. 1 ok; 0 when start-up must stop (the folder cannot be made, APPDATA is
 * not set, or the report template cannot be copied); each failure is reported. */
int vexa_InstallUserSettings(void);
/* Copies a shipped document to the target when no file is there: opened invisibly and saved
 * under the new path, or copied as a file when that failed. 1 when the target exists afterwards. */
int vexa_InstallDocument(const char *source, const char *target);
/* The path of a shipped settings file in the plug-in's folder (a new heap string). */
char *vexa_ShippedFilePath(const char *name);

FDK_END_DECLS

#endif
