// The developer's test command.
#include "vexa_developer_test.h"

#include "../doclib/qf_ranges.h"
#include "../doclib/qf_session_docs.h"
#include "../doclib/qf_xmp.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../host/fdk_base.h"
#include "../host/fdk_props.h"
#include "../host/fdk_props_doc.h"
#include "vexa_messages.h"
#include "vexa_profile.h"

namespace {

// The builds for hosts up to FrameMaker 2015 (major version 13) write placeholder metadata.
constexpr int kLastPlaceholderHost = 13;

const char *const kPlaceholders[][2] = {
    {"Author", "Test author"},        {"Title", "Test title"},
    {"Subject", "Test subject"},      {"Keywords", "test, keywords"},
    {"Copyright", "Test copyright"},  {"Web Statement", "http://example.com/test"},
    {"Job Reference", "Test job reference"},
};

} // namespace

void vexa_RunDeveloperTest(void) {
    FdkObjectId doc = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    if (doc)
        qf_ActivateDoc(doc);
    if (vexa_Profile()->expectedHostMajor <= kLastPlaceholderHost) {
        if (doc)
            for (const auto &p : kPlaceholders)
                qf_SetXmpProperty(doc, p[0], p[1]);
        return;
    }
    // The bench's objects: the active book, the selected element and its definition.
    (void)qf_GetActiveBook();
    FdkObjectId element = doc ? qf_GetSelectedElement(doc, 0, 0) : 0;
    (void)(element ? FdkGetId(doc, element, FDK_P_ELEM_DEF) : 0);
    char *user = qf_GetEnvVar("USERNAME");
    vexa_ShowMessage(user ? user : "");
    qf_StrFree(&user);
}
