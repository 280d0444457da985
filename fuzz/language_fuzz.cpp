// Fuzz target of the language documents and the dialog-strings file: any general-strings or
// dialog-strings document of a language is read for the messages, menus and dialogs of the
// session, and a message whose translation takes other values than its English text is never
// used as a format; any document handed to the dialog-strings update is filled with the missing
// strings or refused with a message. Never a crash, hang, leak or undefined behaviour. The first
// byte chooses the document: 0 the general strings, 1 the dialog strings of the language "Fuzz",
// 2 the document the dialog-strings update is run on.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/qf_strings.h"
#include "foundation/qf_translate.h"
#include "fuzz_session.h"
#include "host/emu/emu_docs_control.h"
#include "host/emu/emu_user.h"
#include "plugin/vexa_active_scheme_dialog.h"
#include "plugin/vexa_dialog_strings.h"
#include "plugin/vexa_install.h"
#include "plugin/vexa_local_settings.h"
#include "plugin/vexa_messages.h"

namespace {

// The message ids of the English texts, read once from their source.
const std::vector<std::string> &messageIds() {
    static std::vector<std::string> ids;
    if (ids.empty()) {
        std::istringstream in(fuzz::readFile(std::string(VEXA_FUZZ_ROOT) + "/resources/messages/en.tsv"));
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#' && line.find('\t') != std::string::npos)
                ids.push_back(line.substr(0, line.find('\t')));
    }
    return ids;
}

// 1 when the English text takes at most three texts and nothing else (what the filling is for).
bool takesTextsOnly(const char *english) {
    int texts = 0;
    for (const char *p = english ? english : ""; *p; p++) {
        if (*p != '%')
            continue;
        if (p[1] == '%') {
            p++;
        } else if (p[1] == 's') {
            texts++;
            p++;
        } else {
            return false;
        }
    }
    return english && texts <= 3;
}

// Messages of the language: a dozen ids picked by the input, each text safe as its format.
void readMessages(const uint8_t *data, size_t size) {
    const std::vector<std::string> &ids = messageIds();
    for (size_t i = 0; i < 12; i++) {
        size_t pick = (size > i ? data[size - 1 - i] * 7919u + i * 104729u : i) % ids.size();
        const char *id = ids[pick].c_str();
        const char *text = vexa_GetMessageText(id);
        const char *english = vexa_EnglishMessageText(id);
        if (!text)
            fuzz::fault("language", "no text for " + ids[pick]);
        if (english && std::string(english).find('%') != std::string::npos && !qf_FormatConversionsMatch(text, english))
            fuzz::fault("language", "the text of " + ids[pick] + " takes other values than its English text: " + text);
        if (!takesTextsOnly(english))
            continue;
        char *filled = vexa_FillMessageText(id, 200, "one", "two", "three");
        if (std::string(filled).size() > 200)
            fuzz::fault("language", "a filled message beyond its limit");
        qf_StrFree(&filled);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    auto [mode, file] = fuzz::splitInput(data, size, 3);
    if (mode < 0)
        return 0;
    fuzz::closeEverything();
    if (mode == 2) {
        qf_StrAssign(&vexa_language, "English");
        fuzz::writeFile(fuzz::clientFolder() / "VEXA_Strings_Dialogs_Update.fm", file);
        if (!emu::userOpen("C:\\VEXA\\VEXA_Strings_Dialogs_Update.fm"))
            return 0;
        emu::answerAlerts({true});
        vexa_WriteDialogStringsFile(0, 1);
        return 0;
    }
    // The language read as start-up reads it, from the documents of the plug-in's folder; the
    // other document of the language is a small translation of the test data.
    static const std::string general = fuzz::readFile(std::string(VEXA_FUZZ_ROOT) + "/tests/fixtures/VEXA_Strings_General_German.fm");
    static const std::string dialogs = fuzz::readFile(std::string(VEXA_FUZZ_ROOT) + "/tests/fixtures/VEXA_Strings_Dialogs_German.fm");
    fuzz::writeFile(fuzz::clientFolder() / "VEXA_Strings_General_Fuzz.fm", mode == 0 ? file : general);
    fuzz::writeFile(fuzz::clientFolder() / "VEXA_Strings_Dialogs_Fuzz.fm", mode == 1 ? file : dialogs);
    qf_StrAssign(&vexa_language, "Fuzz");
    qf_TranslationShutdown();
    qf_TranslationInit("VEXA", vexa_settingsFolder, vexa_language);
    readMessages(data, size);
    // The dialogs translate when they come up (nobody is there: each closes again at once).
    for (int kind = 1; kind <= 3; kind++)
        vexa_OpenActiveSchemeDialog(kind);
    // The menus are translated to English and back.
    char *language = qf_SetLanguage(0, "English", 1, 1);
    qf_StrFree(&language);
    language = qf_SetLanguage(0, "Fuzz", 1, 1);
    qf_StrFree(&language);
    readMessages(data, size);
    return 0;
}
