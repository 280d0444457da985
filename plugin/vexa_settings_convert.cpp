// The layout upgrades of the main settings document: 3.00 moves the data kept in element
// attributes into child elements, 3.04 gives every rule a background colour. Each keeps a numbered
// backup of the file first and writes the file again only when the whole upgrade worked.
#include "vexa_settings_convert.h"

#include <initializer_list>
#include <string>

#include "../doclib/qf_attributes.h"
#include "../doclib/qf_elements.h"
#include "../doclib/qf_open_save.h"
#include "../doclib/qf_ranges.h"
#include "../doclib/qf_session_docs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_status_window.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../host/fdk.h"
#include "../xpath/xpath_entry.h"
#include "vexa_install.h"

namespace {

const int kStatusDialog = 1224;
const char *const kStatusTable = "VEXA - Scheme Editing";
const char *const kTemplateFile = "VEXA_MainSettings_Template.fm";
const char *const kBackupFailed =
    "A critical error occurred while attempting to save a backup of the original file. There may be network issues. "
    "The operation was aborted. Please contact Quillfen if this error persists.";
const char *const kSaveFailed =
    "The converted main settings file could not be saved to:\n\n%s\n\nThis step left the file as it was. Make "
    "sure that it can be written and try again.";

std::string backupWritten; // see vexa_UpgradeBackupWritten

// One upgrade under way: the document, whether the status window shows, and the first error.
struct Upgrade {
    FdkObjectId doc = 0;
    bool status = false;
    std::string error;
};

void step(const Upgrade &u, const char *text) {
    if (u.status)
        qf_SetStatusLines("", text, "Please wait...", "");
}

bool hasDefinition(FdkObjectId doc, const char *tag) {
    int saved = FdkErrno;
    FdkObjectId def = FdkGetNamedObject(doc, FDK_KIND_ELEMENT_DEF, tag);
    FdkErrno = saved;
    return def != 0;
}

// ---- definitions

// Creates the definition (or takes the one of that tag) with its rule and paragraph format.
bool define(Upgrade &u, const char *tag, const char *rule, const char *pgfFormat) {
    FdkErrno = 0;
    FdkObjectId def = FdkNewNamedObject(u.doc, FDK_KIND_ELEMENT_DEF, tag);
    if (def && FdkErrno == 0) {
        FdkSetString(u.doc, def, FDK_P_DEF_GENERAL_RULE, rule);
        FdkSetInt(u.doc, def, FDK_P_DEF_KIND, 1);
        FdkSetInt(u.doc, def, FDK_P_DEF_FLAG_1573, 1);
        if (pgfFormat)
            FdkSetString(u.doc, def, FDK_P_DEF_PGF_FORMAT, pgfFormat);
    }
    if (!def || FdkErrno != 0) {
        u.error = std::string("Couldn't create the <") + tag + "> element!";
        FdkErrno = 0;
        return false;
    }
    return true;
}

// Gives an existing definition a new general rule.
bool setRule(Upgrade &u, const char *tag, const char *rule) {
    FdkErrno = 0;
    FdkObjectId def = FdkGetNamedObject(u.doc, FDK_KIND_ELEMENT_DEF, tag);
    if (def)
        FdkSetString(u.doc, def, FDK_P_DEF_GENERAL_RULE, rule);
    if (!def || FdkErrno != 0) {
        u.error = std::string("Couldn't find the <") + tag + "> element definition!";
        FdkErrno = 0;
        return false;
    }
    return true;
}

// ---- elements

// A new element of the tag as the parent's first (QF_LOC_FIRST_CHILD) or last
// (QF_LOC_END_OF_CONTENT) child, holding the text; 0 with the error set when it cannot be made.
FdkObjectId insert(Upgrade &u, FdkObjectId parent, const char *tag, int where, const std::string &text) {
    FdkErrno = 0;
    FdkObjectId e = qf_InsertElement(u.doc, parent, tag, where);
    if (!e) {
        u.error = std::string("Couldn't create the <") + tag + "> element!";
        FdkErrno = 0;
        return 0;
    }
    if (!text.empty())
        qf_SetElementText(u.doc, e, text.c_str(), QF_LOC_CONTENT);
    FdkErrno = 0;
    return e;
}

std::string trimmed(const char *text) {
    std::string s = text ? text : "";
    size_t from = s.find_first_not_of(' ');
    if (from == std::string::npos)
        return "";
    return s.substr(from, s.find_last_not_of(' ') - from + 1);
}

// The values of an element's attribute (none when it has no such attribute).
FdkStrings values(const Upgrade &u, FdkObjectId e, const char *name) {
    return qf_GetAttrValues(u.doc, e, name, -1, 0, 0);
}

// The first value, trimmed.
std::string value(const Upgrade &u, FdkObjectId e, const char *name) {
    FdkStrings list = values(u, e, name);
    std::string v = list.len > 0 ? trimmed(list.val[0]) : "";
    qf_StrListFree(&list);
    return v;
}

// Empties the named attributes of the element (each gets an empty value list).
void empty(const Upgrade &u, FdkObjectId e, std::initializer_list<const char *> names) {
    FdkAttributes list = FdkGetAttributes(u.doc, e);
    bool changed = false;
    for (uint32_t i = 0; list.val && i < list.len; i++) {
        for (const char *n : names) {
            if (list.val[i].name && qf_StrEqual(list.val[i].name, n) && list.val[i].values.len > 0) {
                FdkFreeStrings(&list.val[i].values);
                list.val[i].values = FdkStrings{0, nullptr};
                changed = true;
            }
        }
    }
    if (changed)
        FdkSetAttributes(u.doc, e, &list);
    FdkFreeAttributes(&list);
    FdkErrno = 0;
}

// Every element the query finds, in document order.
FdkInts all(const Upgrade &u, const char *query) { return xpath_FindAll(u.doc, 0, query, 0, nullptr, 0); }

// A last child `XPathExpressions` of the element holding one expression per entry of its
// attribute; nothing when the attribute has none.
bool moveExpressions(Upgrade &u, FdkObjectId e) {
    FdkStrings list = values(u, e, "XPathExpressions");
    bool ok = true;
    if (list.len > 0) {
        FdkObjectId holder = insert(u, e, "XPathExpressions", QF_LOC_END_OF_CONTENT, "");
        ok = holder != 0;
        for (uint32_t i = 0; ok && i < list.len; i++)
            ok = insert(u, holder, "XPathExpression", QF_LOC_END_OF_CONTENT, trimmed(list.val[i])) != 0;
    }
    qf_StrListFree(&list);
    return ok;
}

// A first child `settings` of the element, holding one child per attribute of the names (given
// in the order they are to stand), "False" for an empty one.
bool moveSettings(Upgrade &u, FdkObjectId e, const char *settings, std::initializer_list<const char *> names) {
    FdkObjectId holder = insert(u, e, settings, QF_LOC_FIRST_CHILD, "");
    if (!holder)
        return false;
    // Each goes in as the first child, so they are taken from the last.
    for (auto it = names.end(); it != names.begin();) {
        --it;
        std::string v = value(u, e, *it);
        if (!insert(u, holder, *it, QF_LOC_FIRST_CHILD, v.empty() ? "False" : v))
            return false;
    }
    return true;
}

bool forEach(Upgrade &u, const char *query, bool (*move)(Upgrade &, FdkObjectId)) {
    FdkInts found = all(u, query);
    bool ok = true;
    for (uint32_t i = 0; ok && i < found.len; i++)
        ok = move(u, static_cast<FdkObjectId>(found.val[i]));
    FdkFreeInts(&found);
    return ok;
}

bool moveAttribute(Upgrade &u, FdkObjectId e) {
    std::string name = value(u, e, "Name");
    bool ok = true;
    if (!name.empty()) {
        ok = insert(u, e, "Name", QF_LOC_END_OF_CONTENT, name) != 0;
        FdkStrings list = values(u, e, "Values");
        for (uint32_t i = 0; ok && i < list.len; i++)
            ok = insert(u, e, "Value", QF_LOC_END_OF_CONTENT, trimmed(list.val[i])) != 0;
        qf_StrListFree(&list);
    }
    empty(u, e, {"Name", "Values", "Not"});
    return ok;
}

bool moveColors(Upgrade &u, FdkObjectId e) {
    FdkStrings list = values(u, e, "Names");
    bool ok = true;
    for (uint32_t i = 0; ok && i < list.len; i++)
        ok = insert(u, e, "Color", QF_LOC_END_OF_CONTENT, trimmed(list.val[i])) != 0;
    qf_StrListFree(&list);
    empty(u, e, {"Names"});
    return ok;
}

bool moveCategory(Upgrade &u, FdkObjectId e) {
    FdkObjectId settings = insert(u, e, "CategorySettings", QF_LOC_FIRST_CHILD, "");
    bool ok = settings && insert(u, settings, "Name", QF_LOC_END_OF_CONTENT, value(u, e, "Name"));
    empty(u, e, {"Name"});
    return ok;
}

bool moveScheme(Upgrade &u, FdkObjectId e) {
    bool ok = moveSettings(u, e, "SchemeSettings",
                           {"Name", "SpaceDelimitedVals", "IncludeEDDDefaults", "IgnoreCaseSensitivity",
                            "ProcessAllFlows", "Comment"}) &&
              moveExpressions(u, e);
    empty(u, e,
          {"Name", "SpaceDelimitedVals", "IncludeEDDDefaults", "IgnoreCaseSensitivity", "ProcessAllFlows", "Comment",
           "XPathExpressions"});
    return ok;
}

bool moveRule(Upgrade &u, FdkObjectId e) {
    bool ok = moveSettings(u, e, "RuleSettings", {"Name", "Style", "MatchAll", "Override"}) && moveExpressions(u, e);
    empty(u, e, {"Name", "Style", "MatchAll", "Override", "XPathExpressions"});
    return ok;
}

bool moveHistory(Upgrade &u, FdkObjectId root) {
    FdkObjectId xpathTree = xpath_FindFirst(u.doc, 0, "/*/SchemeCategories_XPath", nullptr, nullptr, 0);
    FdkStrings list{0, nullptr};
    if (xpathTree > 100) {
        list = values(u, xpathTree, "XPathHistory");
        empty(u, xpathTree, {"XPathHistory"});
    }
    FdkObjectId history = insert(u, root, "XPathHistory", QF_LOC_END_OF_CONTENT, "");
    bool ok = history != 0;
    for (uint32_t i = 0; ok && i < list.len; i++)
        ok = insert(u, history, "XPathExpression", QF_LOC_END_OF_CONTENT, trimmed(list.val[i])) != 0;
    qf_StrListFree(&list);
    return ok;
}

// The definitions and data of the 3.00 layout, in the order each part needs the one before.
bool convertTo300(Upgrade &u) {
    FdkObjectId root = qf_GetRootElement(u.doc, "", 0);
    char *rootTag = root ? qf_GetElementTag(u.doc, root, 0) : qf_StrCopy("");
    std::string rootDef = qf_StrIsEmpty(rootTag) ? "KDR_MainSettings" : rootTag;
    qf_StrFree(&rootTag);
    bool ok = define(u, "Name", "<TEXT>", "Body") && define(u, "Value", "<TEXT>", "BodyIndent") &&
              setRule(u, "Attribute", "Name, Value*") && forEach(u, "//Attribute", moveAttribute);
    ok = ok && define(u, "Color", "<TEXT>", "Body") && setRule(u, "ColorList", "Color*");
    if (ok) {
        FdkObjectId colors = xpath_FindFirst(u.doc, 0, "//ColorList", nullptr, nullptr, 0);
        if (colors <= 100) {
            u.error = "Couldn't find the <ColorList> element!";
            return false;
        }
        ok = moveColors(u, colors);
    }
    ok = ok && define(u, "CategorySettings", "Name", nullptr) &&
         setRule(u, "SchemeCategory", "CategorySettings, FilterSchemes, ColoringSchemes, ValidationSchemes") &&
         forEach(u, "//SchemeCategory", moveCategory);
    for (const char *tag : {"SpaceDelimitedVals", "IncludeEDDDefaults", "IgnoreCaseSensitivity", "ProcessAllFlows",
                            "Comment", "XPathExpression"})
        ok = ok && define(u, tag, "<TEXT>", "Body");
    ok = ok && define(u, "XPathExpressions", "XPathExpression*", "Body") &&
         define(u, "SchemeSettings",
                "(Name | SpaceDelimitedVals | IncludeEDDDefaults | IgnoreCaseSensitivity | ProcessAllFlows | Comment)*",
                nullptr) &&
         setRule(u, "Scheme", "SchemeSettings, (Rule | Attribute | XPathExpressions)*") &&
         forEach(u, "//Scheme", moveScheme);
    for (const char *tag : {"Style", "MatchAll", "Override"})
        ok = ok && define(u, tag, "<TEXT>", "Body");
    ok = ok && define(u, "RuleSettings", "(Name | Style | MatchAll | Override)*", nullptr) &&
         setRule(u, "Rule", "RuleSettings, (Attribute | XPathExpressions)*") && forEach(u, "//Rule", moveRule);
    ok = ok && define(u, "XPathHistory", "XPathExpression*", "Body") &&
         setRule(u, rootDef.c_str(), "SchemeCategories & SchemeCategories_XPath & AttributeList & ColorList & XPathHistory");
    if (ok && !root) {
        u.error = "Couldn't find the <KDR_MainSettings> element!";
        return false;
    }
    return ok && moveHistory(u, root);
}

// The formats and element definitions of the template beside the plug-in; a missing template
// is passed over.
void importTemplate(const Upgrade &u) {
    char *path = vexa_ShippedFilePath(kTemplateFile);
    FdkObjectId templ = qf_FileExists(path) ? qf_OpenDoc(path, 0, 0, 1, 1, 1, 1) : 0;
    if (templ) {
        FdkImportFormats(u.doc, templ, 0xC3FF);
        FdkImportElementDefs(u.doc, templ, 9);
        qf_CloseDoc(templ, 0);
    }
    qf_StrFree(&path);
    FdkErrno = 0;
}

// The old root takes the current root's definition when the template brought it.
void renameRoot(const Upgrade &u) {
    FdkObjectId root = qf_GetRootElement(u.doc, "", 0);
    char *tag = root ? qf_GetElementTag(u.doc, root, 0) : nullptr;
    if (tag && qf_StrEqual(tag, "KDR_MainSettings") && hasDefinition(u.doc, "VEXA_MainSettings"))
        qf_SetElementDef(u.doc, root, "VEXA_MainSettings");
    qf_StrFree(&tag);
    FdkErrno = 0;
}

bool moveBackground(Upgrade &u, FdkObjectId settings) {
    if (qf_FindChildByTag(u.doc, settings, "BkgdColor", 0))
        return true;
    return insert(u, settings, "BkgdColor", QF_LOC_END_OF_CONTENT, "None") != 0;
}

// 1 when some rule's settings have no background colour.
bool anyRuleWithoutBackground(FdkObjectId doc) {
    Upgrade u;
    u.doc = doc;
    FdkInts found = all(u, "//RuleSettings");
    bool missing = false;
    for (uint32_t i = 0; !missing && i < found.len; i++)
        missing = !qf_FindChildByTag(doc, static_cast<FdkObjectId>(found.val[i]), "BkgdColor", 0);
    FdkFreeInts(&found);
    FdkErrno = 0;
    return missing;
}

std::string documentPath(FdkObjectId doc) {
    char *p = FdkGetString(0, doc, FDK_P_DOC_PATH);
    std::string path = p ? p : "";
    FdkFree(p);
    FdkErrno = 0;
    return path;
}

// Runs one upgrade: the backup, the conversion, the save. "" or the error text.
std::string run(Upgrade &u, const char *originalPath, int makeBackup, const char *version, const char *convertText,
                bool (*convert)(Upgrade &)) {
    std::string path = qf_StrIsEmpty(originalPath) ? documentPath(u.doc) : originalPath;
    if (makeBackup) {
        char *backup = vexa_UpgradeBackupPath(path.c_str(), version);
        bool kept = true;
        // With every backup name taken the upgrade goes on without one, and says no word of one.
        if (*backup) {
            step(u, "Saving backup of original file...");
            // The backup is the file as it stands, byte for byte; a document without a file is
            // saved under the backup name (which moves it there) and back under its own.
            if (qf_FileExists(path.c_str()))
                kept = qf_CopyFile(path.c_str(), backup) != 0;
            else
                kept = qf_SaveDocAs(u.doc, backup, 0, 1, 0, 0) && qf_SaveDocAs(u.doc, path.c_str(), -1, 1, 0, 0);
            if (kept)
                backupWritten = backup;
        }
        qf_StrFree(&backup);
        FdkErrno = 0;
        if (!kept)
            return kBackupFailed;
    }
    step(u, convertText);
    if (!convert(u))
        return u.error;
    if (makeBackup) {
        step(u, "Saving converted file...");
        if (!qf_SaveDocAs(u.doc, path.c_str(), -1, 1, 0, 0)) {
            FdkErrno = 0;
            FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, kSaveFailed, path.c_str());
            return qf_formatBuffer;
        }
    }
    return "";
}

bool upgradeTo300(Upgrade &u) {
    if (!convertTo300(u))
        return false;
    step(u, "Importing the new template and EDD...");
    importTemplate(u);
    renameRoot(u);
    return true;
}

bool upgradeTo304(Upgrade &u) {
    if (!define(u, "BkgdColor", "<TEXT>", "BodyIndentIndent") ||
        !setRule(u, "RuleSettings", "Name & Style & MatchAll & Override & BkgdColor"))
        return false;
    return forEach(u, "//RuleSettings", moveBackground);
}

char *upgrade(FdkObjectId doc, const char *originalPath, int showStatus, int makeBackup, FdkObjectId *docOut,
              bool done, const char *version, bool (*convert)(Upgrade &)) {
    backupWritten.clear();
    Upgrade u;
    u.doc = doc;
    if (docOut)
        *docOut = doc;
    if (!doc)
        return qf_StrCopy("There is no document to convert.");
    if (done)
        return qf_StrCopy("");
    u.status = showStatus != 0;
    if (u.status)
        qf_OpenStatusDialog(kStatusDialog, "Converting File...", 0, kStatusTable);
    std::string error = run(u, originalPath, makeBackup, version, "Converting main settings file to new format...",
                            convert);
    if (u.status)
        qf_CloseStatusDialog();
    FdkErrno = 0;
    return qf_StrCopy(error.c_str());
}

} // namespace

const char *vexa_UpgradeBackupWritten(void) { return backupWritten.c_str(); }

char *vexa_UpgradeBackupPath(const char *path, const char *version) {
    std::string p = path ? path : "";
    std::string v = version ? version : "";
    std::string name = p + ".BACKUP_before_" + v + "_conversion.fm";
    for (int n = 2; qf_PathExists(name.c_str()); ++n) {
        if (n > 99)
            return qf_StrCopy("");
        name = p + ".BACKUP_(" + std::to_string(n) + ")_before_" + v + "_conversion.fm";
    }
    return qf_StrCopy(name.c_str());
}

char *vexa_ConvertMainSettingsTo300(FdkObjectId doc, const char *originalPath, int showStatus, int makeBackup,
                                    FdkObjectId *docOut) {
    if (!doc)
        doc = qf_ActivateDoc(0);
    return upgrade(doc, originalPath, showStatus, makeBackup, docOut, doc && hasDefinition(doc, "Color"), "3.00",
                   upgradeTo300);
}

char *vexa_ConvertMainSettingsTo304(FdkObjectId doc, const char *originalPath, int showStatus, int makeBackup,
                                    FdkObjectId *docOut) {
    if (!doc)
        doc = qf_ActivateDoc(0);
    // The 3.00 upgrade imports the current template, which defines BkgdColor already: the layout
    // is current only once every rule has its background too.
    bool done = doc && vexa_MainSettingsLayoutIsCurrent(doc);
    return upgrade(doc, originalPath, showStatus, makeBackup, docOut, done, "3.04", upgradeTo304);
}

int vexa_MainSettingsLayoutIsCurrent(FdkObjectId doc) {
    return doc && hasDefinition(doc, "BkgdColor") && !anyRuleWithoutBackground(doc) ? 1 : 0;
}

char *vexa_ConvertMainSettingsInMemory(FdkObjectId doc) {
    char *error = vexa_ConvertMainSettingsTo300(doc, "", 0, 0, &doc);
    if (qf_StrIsEmpty(error)) {
        qf_StrFree(&error);
        error = vexa_ConvertMainSettingsTo304(doc, "", 0, 0, &doc);
    }
    return error ? error : qf_StrCopy("");
}

char *vexa_TryMainSettingsUpgrade(const char *path) {
    FdkObjectId copy = qf_OpenDoc(path, 0, 1, 1, 1, 1, 1);
    FdkErrno = 0;
    if (!copy) {
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "The main settings file could not be read:\n\n%s",
                   path ? path : "");
        return qf_StrCopy(qf_formatBuffer);
    }
    char *error = vexa_ConvertMainSettingsInMemory(copy);
    qf_CloseDoc(copy, 0);
    FdkErrno = 0;
    return error;
}
