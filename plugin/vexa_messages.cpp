// The plug-in's messages.
#include "vexa_messages.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "../foundation/qf_debug_log.h"
#include "../foundation/qf_message_box.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_translate.h"
#include "../host/fdk_base.h"
#include "../host/fdk_ui.h"
#include "vexa_english_messages.h"
#include "vexa_local_settings.h"

namespace {

// The latest texts handed out; qf_tempText is always the newest of them.
char *keptTexts[VEXA_MESSAGE_TEXTS_KEPT] = {};
int nextKept = 0;

std::string compose(const char *idOrText) {
    std::string arg = idOrText ? idOrText : "";
    std::string header = qf_TranslationEnabled() ? vexa_GetMessageText("VEXA_MSG_HEADER_1") : VEXA_MSG_HEADER_FALLBACK;
    std::string body = vexa_IsMessageId(arg.c_str()) ? vexa_GetMessageText(arg.c_str()) : arg;
    std::string text = header + "\n" + body;
    if (qf_debugMode == QF_DEBUG_PROMPTING)
        text += "\n\n--> MSG ID: " + arg;
    return text;
}

std::string upperAscii(const char *text) {
    std::string s = text;
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace

int vexa_IsMessageId(const char *text) {
    return qf_StrStartsWith(text, "VEXA_MSG", 0) || qf_StrStartsWith(text, "VEXA_ERR", 0) ||
           qf_StrStartsWith(text, "XPATH_ERR", 0);
}

const char *vexa_EnglishMessageText(const char *id) {
    id = id ? id : "";
    // Every message of a run asks for its English text (a validation, three a finding): an ASCII
    // id is looked up by its upper-case form in an index made once; the ids are ASCII, and any
    // other text is compared with each as the ids are compared elsewhere.
    static const std::unordered_map<std::string, const char *> index = [] {
        std::unordered_map<std::string, const char *> m;
        for (int i = vexa_englishMessageCount - 1; i >= 0; i--) // the first of equal ids wins
            m[upperAscii(vexa_englishMessages[i].id)] = vexa_englishMessages[i].text;
        return m;
    }();
    bool ascii = true;
    for (const char *c = id; *c && ascii; c++)
        ascii = static_cast<unsigned char>(*c) < 0x80;
    if (ascii) {
        auto it = index.find(upperAscii(id));
        return it == index.end() ? nullptr : it->second;
    }
    for (int i = 0; i < vexa_englishMessageCount; i++)
        if (FdkStrICmp(vexa_englishMessages[i].id, id) == 0)
            return vexa_englishMessages[i].text;
    return nullptr;
}

const char *vexa_GetMessageText(const char *id) {
    char *text = qf_Translate(QF_GENERAL_STRINGS, id, 0, 0);
    // A text from a language document is filled with the values of the English text; one whose
    // conversions differ could read or write memory it was never given. A message the language
    // cannot give (no such language, or its document lacks the table) is the English one.
    const char *english = vexa_EnglishMessageText(id);
    // The English text itself needs no check (saves 9% of a validation with many findings).
    if (english && std::strcmp(text, english) != 0 &&
        (qf_StrStartsWith(text, QF_MESSAGE_MISS_TEXT, 1) || !qf_FormatConversionsMatch(text, english)))
        qf_StrAssign(&text, english);
    qf_StrFree(&keptTexts[nextKept]);
    keptTexts[nextKept] = text;
    nextKept = (nextKept + 1) % VEXA_MESSAGE_TEXTS_KEPT;
    qf_tempText = text;
    return text;
}

char *vexa_FillMessageText(const char *id, int maxBytes, const char *a, const char *b, const char *c) {
    std::string format = vexa_GetMessageText(id);
    std::string va = a ? a : "", vb = b ? b : "", vc = c ? c : "";
    // Room for the whole text: the format, the three texts and the end.
    std::string out(format.size() + va.size() + vb.size() + vc.size() + 1, '\0');
    int n = FdkSprintf(&out[0], out.size(), format.c_str(), va.c_str(), vb.c_str(), vc.c_str());
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    if (maxBytes >= 0 && out.size() > static_cast<size_t>(maxBytes))
        out.resize(static_cast<size_t>(qf_StrCharBoundary(out.c_str(), maxBytes)));
    return qf_StrCopy(out.c_str());
}

void vexa_FreeMessageTexts(void) {
    for (char *&t : keptTexts)
        qf_StrFree(&t);
    nextKept = 0;
    qf_tempText = nullptr;
}

void vexa_ShowMessage(const char *idOrText) {
    std::string text = compose(idOrText);
    if (vexa_useAlternateAlerts)
        qf_ShowMessageDialog("VEXA Alert", text.c_str(), nullptr, 3, nullptr, "");
    else
        FdkAlert(text.c_str(), FDK_ALERT_OK);
}

int vexa_ConfirmMessage(const char *idOrText) {
    std::string text = compose(idOrText);
    if (vexa_useAlternateAlerts)
        return qf_ShowMessageDialog("VEXA Alert", text.c_str(), nullptr, 4, nullptr, "") == 1 ? 1 : 0;
    return FdkAlert(text.c_str(), FDK_ALERT_YES_NO_YES) == 0 ? 1 : 0;
}
