// Messages with one value and the local settings the settings document and loaders read.
#include "vexa_main_settings_support.h"

#include <string.h>

#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_translate.h"
#include "../host/fdk.h"
#include "../host/platform.h"
#include "vexa_english_messages.h"

// Starts at 1, so file-opening alerts are suppressed until the local settings turn them off.
// vexa_SuppressFileOpeningAlerts returns this value as it stands.
int vexa_suppressFileOpeningAlerts = 1;
int vexa_printSchemeParms = 0;
char *vexa_colorDelimiter = nullptr;

namespace {

// Scans the built-in English table case-insensitively and stops at the first match. An id missing
// from the table comes back as itself, so callers never get null: an unknown "VEXA_MSG_X" yields
// "VEXA_MSG_X".
const char *englishText(const char *id) {
    for (int i = 0; i < vexa_englishMessageCount; i++)
        if (qf_StrIEqual(vexa_englishMessages[i].id, id))
            return vexa_englishMessages[i].text;
    return id;
}

// Overwrites the shared qf_formatBuffer. A text with any other set of conversions is copied
// through "%s", so its % signs are never read and value is dropped.
void fill(const char *format, const char *value) {
    // Only a text that takes exactly one %s (or nothing) is used as a format.
    if (qf_FormatConversionsMatch(format, "%s"))
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, format, value);
    else
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%s", format);
}

// Gives a new heap string in *out: the fixed header followed by the current qf_formatBuffer. The
// caller frees it with qf_StrFree. It must follow vexa_FormatMessage, or it shows whatever the
// buffer last held.
void withHeader(char **out) {
    *out = qf_StrCopy("--> VEXA message <--\n\n");
    qf_StrAppend(out, qf_formatBuffer);
}

} // namespace

void vexa_FormatMessage(const char *id, const char *value) {
    const char *english = englishText(id);
    char *text = nullptr;
    if (qf_TranslationEnabled())
        text = qf_Translate(QF_GENERAL_STRINGS, id, 0, 0);
    // A translation is used only when it exists, differs from the id, and takes the same
    // conversions as the English text. A text equal to the id counts as no translation, and the
    // English text is used instead.
    int useTranslation = text && !qf_StrIEqual(text, id) && qf_FormatConversionsMatch(text, english);
    // A null value becomes "", so the %s conversion is never handed a null.
    fill(useTranslation ? text : english, value ? value : "");
    qf_StrFree(&text);
}

void vexa_ShowFormatted(void) {
    char *text = nullptr;
    withHeader(&text);
    FdkAlert(text, FDK_ALERT_OK);
    qf_StrFree(&text);
}

int vexa_AskFormatted(void) {
    char *text = nullptr;
    withHeader(&text);
    // An answer of 0 is taken as Yes and any other answer as No.
    int answer = FdkAlert(text, FDK_ALERT_YES_NO_YES);
    qf_StrFree(&text);
    return answer == 0;
}

int vexa_TranslationOn(void) { return qf_TranslationEnabled(); }

// A null path is passed on as "".
int vexa_FileIsWritable(const char *path) { return plat_IsWritable(path ? path : ""); }

int vexa_SuppressFileOpeningAlerts(void) { return vexa_suppressFileOpeningAlerts; }

int vexa_RewriteMainSettingsPathLine(const char *path) {
    (void)path;
    return 0;
}
