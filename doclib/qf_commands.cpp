// Host menu commands.
#include "qf_commands.h"

#include <string>

#include "../foundation/qf_lists.h"
#include "../host/fdk_base.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_props.h"
#include "../host/fdk_ui.h"
#include "../plugin/vexa_profile.h"

// The label grows by the shortcut in words, and the host gets the shortcut in `cut`. For example,
// label "Save" with "^S" gives "Save (Ctrl+S)" and cut "^S". With "\!ab" it gives "Save (Esc a
// b)", and the whole "\!ab" stays in cut.
FdkObjectId qf_DefineCommand(int commandNumber, FdkObjectId menu, const char *tag, const char *label,
                             const char *shortcut) {
    std::string text = label ? label : "", keys, cut = shortcut ? shortcut : "";
    if (cut.rfind("\\!", 0) == 0) {
        text += " (Esc ";
        keys = cut.substr(2);
    } else if (!cut.empty() && (cut[0] == '~' || cut[0] == '^' || cut[0] == '+')) {
        // Only the prefix and one key are kept, so "~Fx" becomes "~F" and adds " (Alt+F)".
        cut = cut.substr(0, 2);
        text += cut[0] == '~' ? " (Alt+" : cut[0] == '^' ? " (Ctrl+" : " (Shift+";
        keys = cut.substr(1);
    } else {
        // An unrecognised shortcut is sent as empty; keys stays empty, so the label gets no
        // parenthesis.
        cut.clear();
    }
    // Keys are joined with single spaces, so "ab" reads "a b".
    for (size_t i = 0; i < keys.size(); i++) {
        if (i > 0)
            text += ' ';
        text += keys[i];
    }
    if (!keys.empty())
        text += ')';
    FdkStrings views{0, nullptr};
    // The view list is built and passed only when the profile expects a host major version above
    // 10; otherwise both define calls get nullptr.
    bool withViews = vexa_Profile()->expectedHostMajor > 10;
    if (withViews) {
        qf_StrListAppend(&views, "WYSIWYG View");
        qf_StrListAppend(&views, "Author View");
    }
    FdkObjectId id = menu ? FdkDefineAndAddCommand(commandNumber, menu, tag, text.c_str(), cut.c_str(),
                                                   withViews ? &views : nullptr)
                          : FdkDefineCommand(commandNumber, tag, text.c_str(), cut.c_str(), withViews ? &views : nullptr);
    // The list is freed on every path, including when it was never filled and stayed empty.
    qf_StrListFree(&views);
    return id;
}

int qf_CloseAndDeleteFile(FdkObjectId docId, const char *path) {
    std::string target = path ? path : "";
    if (docId) {
        char *p = FdkGetString(0, docId, FDK_P_NAME);
        // The document's own name replaces any given path, and it is read before the close.
        target = p;
        FdkFreeString(p);
        FdkClose(docId, 1);
    }
    if (target.empty())
        return 0;
    FdkFilePath *fp = FdkPathToFilePath(target.c_str());
    if (!fp)
        return 0;
    // A status of 0 counts as no file, so deletion is not tried; otherwise a delete result of 0
    // counts as removed.
    int gone = FdkGetFilePathStatus(fp) == 0 || FdkDeleteFile(fp) == 0;
    FdkFreeFilePath(fp);
    return gone;
}
