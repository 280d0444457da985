// Reading a client call's text: the command, its fields and defaults, and the documents and
// elements its fields name. Everything here takes text from another program.
#include "vexa_client_calls.h"

#include <cstring>

#include "../doclib/qf_session_docs.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_stralgo.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"

namespace {

const char *const kHello = "Hello";
const char *const kChangeDelimiter = "ChangeCallDelimiter";
const int kAnyCount = -1;

// A command of the interface: its name, the field count it takes once the defaults are added,
// and the defaults of its last fields (the first for field firstDefault).
struct Command {
    const char *name;
    int command;
    int fieldCount;
    int firstDefault;
    const char *defaults[2];
};

const Command kCommands[] = {
    {"SetScheme", VEXA_CALL_SET_SCHEME, 5, 4, {"False", nullptr}},
    {"ColorElement", VEXA_CALL_COLOR_ELEMENT, 5, 3, {"True", "False"}},
    {"ColorFile", VEXA_CALL_COLOR_FILE, 3, 2, {"False", nullptr}},
    {"GetParm", VEXA_CALL_GET_PARM, 2, 0, {nullptr, nullptr}},
    {"SetParm", VEXA_CALL_SET_PARM, 3, 0, {nullptr, nullptr}},
    {"FilterCheckElement", VEXA_CALL_FILTER_CHECK_ELEMENT, 3, 0, {nullptr, nullptr}},
    {"FilterFile", VEXA_CALL_FILTER_FILE, 3, 2, {"False", nullptr}},
    {"RestoreFile", VEXA_CALL_RESTORE_FILE, 2, 0, {nullptr, nullptr}},
    {"ValidateElement", VEXA_CALL_VALIDATE_ELEMENT, 3, 0, {nullptr, nullptr}},
    {"ReadLocalSettings", VEXA_CALL_READ_LOCAL_SETTINGS, kAnyCount, 0, {nullptr, nullptr}},
    {"SetNotificationClient", VEXA_CALL_SET_NOTIFICATION_CLIENT, 2, 0, {nullptr, nullptr}},
    {"SetNotificationStatus", VEXA_CALL_SET_NOTIFICATION_STATUS, 2, 0, {nullptr, nullptr}},
};

VexaClientCall refused(int command, int result) {
    VexaClientCall call{command, {0, nullptr}, result};
    return call;
}

// Adds the defaults of the fields the call left out, from firstDefault on.
void addDefaults(const Command &c, FdkStrings *fields) {
    if (!c.firstDefault)
        return;
    for (int i = static_cast<int>(fields->len); i >= c.firstDefault && i < c.fieldCount; i++)
        qf_StrListAppend(fields, c.defaults[i - c.firstDefault]);
}

// The decimal value of a field of digits only that fits an object id; 0 otherwise.
FdkObjectId decimalId(const char *field) {
    if (qf_StrIsEmpty(field))
        return 0;
    uint64_t value = 0;
    for (const char *p = field; *p; p++) {
        if (*p < '0' || *p > '9' || value > 0xFFFFFFFFull / 10)
            return 0;
        value = value * 10 + static_cast<uint64_t>(*p - '0');
    }
    return value > 0xFFFFFFFFull ? 0 : static_cast<FdkObjectId>(value);
}

// 1 when the element lies in one of the document's flows.
int inDocument(FdkObjectId doc, FdkObjectId element) {
    FdkObjectId top = element;
    for (FdkObjectId up; (up = FdkGetId(doc, top, FDK_P_ELEM_PARENT)) != 0;)
        top = up;
    for (FdkObjectId flow = FdkGetId(0, doc, FDK_P_DOC_FIRST_FLOW); flow; flow = FdkGetId(doc, flow, FDK_P_FLOW_NEXT))
        if (FdkGetId(doc, flow, FDK_P_HIGHEST_ELEMENT) == top)
            return 1;
    return 0;
}

} // namespace

VexaClientCall vexa_ParseClientCall(const char *text, const char *delimiter) {
    const char *t = text ? text : "";
    // A text beyond the splitter's work buffer is refused whole, whatever it holds.
    if (std::strlen(t) > VEXA_CALL_TEXT_MAX)
        return refused(VEXA_CALL_NONE, VEXA_CALL_BAD_FIELDS);
    if (qf_StrIEqual(t, kHello)) {
        VexaClientCall call = refused(VEXA_CALL_HELLO, 0);
        qf_StrListAppend(&call.fields, t);
        return call;
    }
    if (qf_StrStartsWith(t, kChangeDelimiter, 0)) {
        const char *rest = t + std::strlen(kChangeDelimiter);
        if (!*rest)
            return refused(VEXA_CALL_CHANGE_DELIMITER, VEXA_CALL_BAD_FIELDS);
        VexaClientCall call = refused(VEXA_CALL_CHANGE_DELIMITER, 0);
        qf_StrListAppend(&call.fields, kChangeDelimiter);
        qf_StrListAppend(&call.fields, rest);
        return call;
    }
    VexaClientCall call = refused(VEXA_CALL_NONE, VEXA_CALL_UNKNOWN_COMMAND);
    if (qf_StrSplitFixed(t, delimiter ? delimiter : "", &call.fields) < 1)
        return call;
    for (const Command &c : kCommands) {
        if (!qf_StrIEqual(call.fields.val[0], c.name))
            continue;
        call.command = c.command;
        addDefaults(c, &call.fields);
        int count = static_cast<int>(call.fields.len);
        call.result = c.fieldCount == kAnyCount || count == c.fieldCount ? 0 : VEXA_CALL_BAD_FIELDS;
        return call;
    }
    return call;
}

void vexa_FreeClientCall(VexaClientCall *call) {
    if (call)
        qf_StrListFree(&call->fields);
}

FdkObjectId vexa_ClientCallDoc(const char *field, int allowBooks) {
    return qf_StrIsEmpty(field) ? 0 : qf_GetDocId(field, 0, allowBooks);
}

FdkObjectId vexa_ClientCallElement(FdkObjectId doc, const char *field) {
    FdkObjectId element = decimalId(field);
    if (!doc || FDK_KIND_OF(element) != FDK_KIND_ELEMENT || !FdkIsObjectValid(doc, element))
        return 0;
    return inDocument(doc, element) ? element : 0;
}
