// Reading the structure-application lists.
#include "qf_struct_apps.h"

#include <string>

#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "../xpath/xpath_entry.h"
#include "qf_elements.h"
#include "qf_host_utils.h"
#include "qf_open_save.h"
#include "qf_paths_files.h"
#include "qf_session_docs.h"

namespace {

// Character limit handed to qf_GetElementText for each application name read from a list.
constexpr int kMaxNameChars = 255;

// Turns a heap string into a std::string and releases it with qf_StrFree, so a null result becomes
// an empty string and no caller has to free anything.
std::string take(char *heap) {
    std::string s = heap ? heap : "";
    qf_StrFree(&heap);
    return s;
}

// The host's list lives under the session home folder. The user's list sits in the parent of the
// user settings folder, so a settings folder A\B gives A\structapps.fm.
std::string listPath(int source) {
    if (source == QF_APPS_HOST)
        return take(FdkGetString(0, 0, FDK_P_SESS_HOME_DIR)) + "\\Structure\\structapps.fm";
    char *folder = qf_GetUserSettingsFolder("", "", 0);
    char *parent = nullptr;
    qf_GetParentFolder(folder, &parent);
    std::string path = take(parent) + "\\structapps.fm";
    qf_StrFree(&folder);
    return path;
}

const char *queryOf(int kind) {
    if (kind == QF_APPS_XML)
        return "//XMLApplication/ApplicationName";
    if (kind == QF_APPS_SGML)
        return "//SGMLApplication/ApplicationName";
    return "//*[self::XMLApplication or self::SGMLApplication]/ApplicationName";
}

// Appends each application name to names once. When a document type is given, it also appends the
// name to matching if the DOCTYPE values of the same application element contain that type. A name
// already in matching skips the DOCTYPE lookup.
void readList(FdkObjectId doc, int kind, const char *docType, FdkStrings *names, FdkStrings *matching) {
    FdkInts nodes = xpath_FindAll(doc, 0, queryOf(kind), 0, nullptr, 0);
    for (uint32_t i = 0; i < nodes.len; i++) {
        FdkObjectId node = static_cast<FdkObjectId>(nodes.val[i]);
        std::string name = take(qf_GetElementText(doc, node, 1, kMaxNameChars, 0, 0));
        if (qf_StrListIndexOf(names, name.c_str(), 1) < 0)
            qf_StrListAppend(names, name.c_str());
        if (!docType || !docType[0] || qf_StrListIndexOf(matching, name.c_str(), 1) >= 0)
            continue;
        FdkStrings types = xpath_FindAllValues(doc, node, 0, "../DOCTYPE", 0);
        if (qf_StrListIndexOf(&types, docType, 1) >= 0)
            qf_StrListAppend(matching, name.c_str());
        qf_StrListFree(&types);
    }
    FdkFreeInts(&nodes);
}

} // namespace

FdkObjectId qf_OpenStructAppsFile(int source, int openIfClosed, int invisible) {
    if (source != QF_APPS_HOST && source != QF_APPS_USER)
        return 0;
    char *path = qf_StrCopy(listPath(source).c_str());
    qf_NormalizePath(&path, 0, 0);
    FdkObjectId doc = qf_GetDocId(path, 0, 0);
    if (!doc && openIfClosed)
        doc = qf_OpenDoc(path, 0, 0, 1, 1, invisible, 1);
    qf_StrFree(&path);
    return doc;
}

FdkStrings qf_ListStructApps(int source, int kind, const char *docType, int onlyMatching, int matchingFirst,
                             int sort) {
    // The engine's limits are the user's once the plug-in has set them; these lookups are the
    // library's own queries and do not count against them.
    if (!xpath_initDone)
        xpath_Init(100, 1000, 1000);
    FdkStrings names{0, nullptr}, matching{0, nullptr};
    // The host list is read first unless only the user's is asked for. For QF_APPS_BOTH a missing
    // host list falls back to the user's, and hostRead then stays false so the user's list is not
    // read a second time below.
    FdkObjectId first = qf_OpenStructAppsFile(source == QF_APPS_USER ? QF_APPS_USER : QF_APPS_HOST, 1, 0);
    bool hostRead = source != QF_APPS_USER && first;
    if (!first && source == QF_APPS_BOTH)
        first = qf_OpenStructAppsFile(QF_APPS_USER, 1, 0);
    if (first)
        readList(first, kind, docType, &names, &matching);
    if (source == QF_APPS_BOTH && hostRead)
        if (FdkObjectId user = qf_OpenStructAppsFile(QF_APPS_USER, 1, 0))
            readList(user, kind, docType, &names, &matching);
    // Both lists are sorted before they are merged, so with matchingFirst each part of the result
    // stays in sorted order.
    if (sort) {
        qf_StrListSort(&names, 0, 0);
        qf_StrListSort(&matching, 0, 0);
    }
    if (docType && docType[0]) {
        if (onlyMatching) {
            qf_StrListFree(&names);
            return matching;
        }
        if (matchingFirst) {
            // Puts the matching names first, then the remaining names in their existing order,
            // e.g. names {A, B, C} with matching {C} give {C, A, B}.
            FdkStrings ordered{0, nullptr};
            for (uint32_t i = 0; i < matching.len; i++)
                qf_StrListAppend(&ordered, matching.val[i]);
            for (uint32_t i = 0; i < names.len; i++)
                if (qf_StrListIndexOf(&matching, names.val[i], 1) < 0)
                    qf_StrListAppend(&ordered, names.val[i]);
            qf_StrListFree(&names);
            names = ordered;
        }
    }
    qf_StrListFree(&matching);
    return names;
}
