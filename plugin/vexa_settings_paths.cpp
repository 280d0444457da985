// The settings folder and the settings files' paths.
#include "vexa_settings_paths.h"

char *vexa_settingsFolder = nullptr;
char *vexa_localSettingsPath = nullptr;
char *vexa_localCopyPath = nullptr;
char *vexa_reportTemplatePath = nullptr;
char *vexa_reportPath = nullptr;
