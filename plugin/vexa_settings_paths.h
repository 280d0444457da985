/* The settings folder and the paths of the settings files in it (heap strings, normalised; null
 * until set up at start-up). */
#ifndef VEXA_SETTINGS_PATHS_H
#define VEXA_SETTINGS_PATHS_H

#include "../host/fdk_types.h"

#define VEXA_LOCAL_SETTINGS_FILE "VEXA_Local_Settings.txt"
#define VEXA_LOCAL_COPY_FILE "VEXA_MainSettings_LocalCopy.fm"
#define VEXA_REPORT_TEMPLATE_FILE "VEXA_Plugin_Report_Template.fm"
#define VEXA_REPORT_FILE "VEXA_Plugin_Report.fm"

FDK_BEGIN_DECLS

extern char *vexa_settingsFolder;
extern char *vexa_localSettingsPath;
extern char *vexa_localCopyPath;
extern char *vexa_reportTemplatePath;
extern char *vexa_reportPath;

FDK_END_DECLS

#endif
