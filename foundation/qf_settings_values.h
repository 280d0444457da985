/* Settings-value readers: typed getters over a key=value text held as a list of
 * lines (FdkStrings, without line ends, in file order).
 *
 * A key's line is the first line that begins with the key (qf_StrListFindPrefix with the case
 * flag: 1 bytes, 0 ignoring case). The separator between key and value is "=" when the caller
 * passes the empty text. The line is split at its first separator (the value may hold more of
 * them); a line without a separator, or with nothing after it, has no value. The
 * caller's default applies when the line is missing or its value is empty (qf_StrIsEmpty);
 * integer and real results are then clamped to min .. max when min or max is non-zero and
 * max >= min (min = max gives min). */
#ifndef QF_SETTINGS_VALUES_H
#define QF_SETTINGS_VALUES_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* key and value are in-place heap strings (freed and replaced; pass null or a heap string). */
int qf_SplitKeyValue(const char *line, char **key, char **value, const char *separator, int trim);
int qf_SettingsGetBool(const FdkStrings *settings, const char *key, int defaultValue,
                       int caseSensitive, const char *separator);
int qf_SettingsGetInt(const FdkStrings *settings, const char *key, int defaultValue,
                      int caseSensitive, const char *separator, int min, int max);
double qf_SettingsGetReal(const FdkStrings *settings, const char *key, double defaultValue,
                          int caseSensitive, const char *separator, double min, double max);
char *qf_SettingsGetString(const FdkStrings *settings, const char *key, int caseSensitive,
                           const char *separator, int trim, const char *defaultValue);
FdkStrings qf_SettingsGetList(const FdkStrings *settings, const char *key, int caseSensitive,
                              const char *separator, const char *itemSeparator, int trim,
                              const char *defaultEntry);
int qf_SettingsGetPromptMode(const FdkStrings *settings, const char *key, int defaultValue,
                             int caseSensitive, const char *separator);
int qf_SettingsGetFrequency(const FdkStrings *settings, const char *key, int defaultValue,
                            int caseSensitive, const char *separator);
/* No caller in this build: a keyboard shortcut, "\!" put in front unless it begins with "\!",
 * "^", "+" or "~". */
char *qf_SettingsGetShortcut(const FdkStrings *settings, const char *key, const char *separator,
                             const char *defaultValue);

FDK_END_DECLS

#endif
