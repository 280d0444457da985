/* What the main settings document and the scheme loaders take from the plug-in's messages and
 * local settings, in one place: a message formatted into qf_formatBuffer with one value, shown or
 * asked with the plug-in's header, and the local settings they read (at their defaults until the
 * local settings file is read into them). */
#ifndef VEXA_MAIN_SETTINGS_SUPPORT_H
#define VEXA_MAIN_SETTINGS_SUPPORT_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* The message's text (translated when translation is on and the translation takes the same
 * conversions as the English text, else English) filled with the value into qf_formatBuffer. */
void vexa_FormatMessage(const char *id, const char *value);
/* Shows qf_formatBuffer with one button; asks it as a Yes/No question (1 Yes). */
void vexa_ShowFormatted(void);
int vexa_AskFormatted(void);
/* 1 once translation is set up (after the start-up reading of the local settings). */
int vexa_TranslationOn(void);
/* 1 when a file at the path can be written. */
int vexa_FileIsWritable(const char *path);

/* Local settings. */
extern int vexa_suppressFileOpeningAlerts;   /* SUPPRESS_FILE_OPENING_ALERTS, default on */
extern int vexa_printSchemeParms;            /* PRINT_SCHEME_PARMS_AFTER_ANY_DATA_READ, default off */
extern char *vexa_colorDelimiter;            /* CONFIG_FILE_COLOR_DELIMITER, null or "" for "," */
int vexa_SuppressFileOpeningAlerts(void);
/* Rewrites the MAIN_SETTINGS_PATH line of the local settings file; 1 when written. */
int vexa_RewriteMainSettingsPathLine(const char *path);

FDK_END_DECLS

#endif
