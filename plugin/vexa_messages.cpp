// The plug-in's messages.
#include "vexa_messages.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The id's upper-case form written into room of size bytes: false when the id is not ASCII or
// does not fit.
bool upperId(const char *id, char *room, size_t size) {
    size_t n = 0;
    for (; id[n]; n++) {
        if (static_cast<unsigned char>(id[n]) >= 0x80 || n + 1 >= size)
            return false;
        room[n] = upperAscii(id[n]);
    }
    room[n] = '\0';
    return true;
}


// An English message, and the text vexa_GetMessageText last gave for its id with the version of
// the message cache it came from.
struct MessageSlot {
    const char *english;
    unsigned version;
    bool checked;
    std::string text;
};

// The slot of an English id (ignoring case), or null. Every message of a run asks for its English
// text (a validation, three a finding): an ASCII id is looked up by its upper-case form in an
// index made once; the ids are ASCII, and any other text is compared with each as the ids are
// compared elsewhere.
MessageSlot *slotOf(const char *id) {
    static const std::vector<std::string> upperIds = [] {
        std::vector<std::string> ids;
        for (int i = 0; i < vexa_englishMessageCount; i++) {
            std::string s = vexa_englishMessages[i].id;
            for (char &c : s)
                c = upperAscii(c);
            ids.push_back(s);
        }
        return ids;
    }();
    static std::unordered_map<std::string_view, MessageSlot> index = [] {
        std::unordered_map<std::string_view, MessageSlot> m;
        for (int i = vexa_englishMessageCount - 1; i >= 0; i--) // the first of equal ids wins
            m[upperIds[static_cast<size_t>(i)]] = MessageSlot{vexa_englishMessages[i].text, 0, false, ""};
        return m;
    }();
    char upper[128];
    if (upperId(id, upper, sizeof upper)) {
        auto it = index.find(upper);
        return it == index.end() ? nullptr : &it->second;
    }
    for (int i = 0; i < vexa_englishMessageCount; i++)
        if (FdkStrICmp(vexa_englishMessages[i].id, id) == 0)
            return &index.find(upperIds[static_cast<size_t>(i)])->second;
    return nullptr;
}

std::vector<MessageSlot *> slotsChecked;

} // namespace

int vexa_IsMessageId(const char *text) {
    return qf_StrStartsWith(text, "VEXA_MSG", 0) || qf_StrStartsWith(text, "VEXA_ERR", 0) ||
           qf_StrStartsWith(text, "XPATH_ERR", 0);
}

const char *vexa_EnglishMessageText(const char *id) {
    MessageSlot *slot = slotOf(id ? id : "");
    return slot ? slot->english : nullptr;
}

const char *vexa_GetMessageText(const char *id) {
    id = id ? id : "";
    MessageSlot *slot = slotOf(id);
    const char *english = slot ? slot->english : nullptr;
    char *text = nullptr;
    // While the message cache stays as it was, the text checked last for the id is the text again:
    // the id is looked up once, not in the cache and among the English texts (saves 5% of a
    // validation with many findings).
    if (slot && slot->checked && slot->version == qf_MessageCacheVersion()) {
        text = qf_StrCopy(slot->text.c_str());
    } else {
        text = qf_Translate(QF_GENERAL_STRINGS, id, 0, 0);
        // A text from a language document is filled with the values of the English text; one
        // whose conversions differ could read or write memory it was never given. A message the
        // language cannot give (no such language, or its document lacks the table) is the English
        // one, and is asked for again next time: a document put in place may give it.
        bool missed = qf_StrStartsWith(text, QF_MESSAGE_MISS_TEXT, 1);
        // The English text itself needs no check (saves 9% of a validation with many findings).
        if (english && std::strcmp(text, english) != 0 && (missed || !qf_FormatConversionsMatch(text, english)))
            qf_StrAssign(&text, english);
        if (slot && !missed) {
            if (!slot->checked)
                slotsChecked.push_back(slot);
            slot->checked = true;
            slot->version = qf_MessageCacheVersion();
            slot->text = text;
        }
    }
    qf_StrFree(&keptTexts[nextKept]);
    keptTexts[nextKept] = text;
    nextKept = (nextKept + 1) % VEXA_MESSAGE_TEXTS_KEPT;
    qf_tempText = text;
    return text;
}

char *vexa_FillMessageText(const char *id, int maxBytes, const char *a, const char *b, const char *c) {
    const char *format = vexa_GetMessageText(id);
    const char *values[] = {a ? a : "", b ? b : "", c ? c : ""};
    size_t lengths[] = {std::strlen(values[0]), std::strlen(values[1]), std::strlen(values[2])};
    // Room for the whole text: the format, the three texts and the end.
    size_t room = std::strlen(format) + lengths[0] + lengths[1] + lengths[2] + 1;
    char *out = static_cast<char *>(FdkAlloc(room));
    int written = FdkSprintf(out, room, format, values[0], values[1], values[2]);
    size_t n = written > 0 ? std::strlen(out) : 0;
    out[n] = '\0';
    if (maxBytes >= 0 && n > static_cast<size_t>(maxBytes))
        out[qf_StrCharBoundary(out, maxBytes)] = '\0';
    return out;
}

void vexa_FreeMessageTexts(void) {
    for (char *&t : keptTexts)
        qf_StrFree(&t);
    for (MessageSlot *slot : slotsChecked) {
        slot->checked = false;
        std::string().swap(slot->text);
    }
    slotsChecked.clear();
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
