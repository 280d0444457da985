// Migrations of older settings into the main settings document: command 24 copies the classic
// scheme tree of a 1.x main settings file in, command 18 turns an open predecessor master
// settings document into a new category. Both write the current layout, check every step, and
// save nothing when a step failed; a failed save is reported.
#include "vexa_settings_upgrade.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "../doclib/qf_attributes.h"
#include "../doclib/qf_elements.h"
#include "../doclib/qf_open_save.h"
#include "../doclib/qf_ranges.h"
#include "../doclib/qf_session_docs.h"
#include "../doclib/qf_walk.h"
#include "../editors/vexa_editors.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../host/fdk.h"
#include "vexa_main_settings.h"
#include "vexa_messages.h"
#include "vexa_settings_convert.h"
#include "vexa_settings_paths.h"

namespace {

const char *const kUnknownError = "An unknown error occurred. Please contact Quillfen.";
const char *const kSaveFailed =
    "The migrated settings could not be saved to:\n\n%s\n\nThat file is unchanged. Make sure that it can be written "
    "and run the command again.";
const char *const kLocalCopyNotSaved =
    "The migrated settings were saved to the main settings file:\n\n%s\n\n...but its local copy could not be "
    "written:\n\n%s\n\nThe main settings file holds the migrated settings: do not run the command again. The "
    "local copy is refreshed from it at the next start.";

const char *orEmpty(const char *s) { return s ? s : ""; }

// Shows a text filled with one value.
void showWith(const char *format, const char *value) {
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, format, orEmpty(value));
    char *text = qf_StrCopy(qf_formatBuffer);
    vexa_ShowMessage(text);
    qf_StrFree(&text);
}

int confirmWith(const char *format, const char *value) {
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, format, orEmpty(value));
    char *text = qf_StrCopy(qf_formatBuffer);
    int yes = vexa_ConfirmMessage(text);
    qf_StrFree(&text);
    return yes;
}

// The first element of the tag in the document's main flow, or 0.
FdkObjectId firstOfTag(FdkObjectId doc, const char *tag) {
    FdkObjectId e = qf_FindElementWith(doc, 0, tag, "*", "*", "");
    FdkErrno = 0;
    return e;
}

// A document found among the open ones or opened; closed at the end only when opened here.
struct Opened {
    FdkObjectId doc = 0;
    bool mine = false;
};

Opened findOrOpen(const char *path) {
    Opened o;
    o.doc = qf_GetDocId(path, 0, 0);
    if (!o.doc) {
        o.doc = qf_OpenDoc(path, 0, 0, 1, 1, 0, 1);
        o.mine = o.doc != 0;
    }
    FdkErrno = 0;
    return o;
}

void closeIfMine(Opened &o) {
    if (o.doc && o.mine)
        qf_CloseDoc(o.doc, 0);
    o = Opened{};
}

// What saveBoth wrote.
enum Saved { kNothingSaved, kMasterSaved, kBothSaved };

// Saves the settings under the master's path, then copies the saved file over the local copy;
// reports a failure. The document stays under the master's path: saved as the local copy, a
// master the user has open would move there, and the user's next Save would miss the master.
Saved saveBoth(FdkObjectId doc) {
    switch (vexa_SaveMainSettingsAndLocalCopy(doc)) {
    case VEXA_SAVED_NOTHING:
        showWith(kSaveFailed, orEmpty(vexa_mainSettingsPath));
        return kNothingSaved;
    case VEXA_SAVED_MASTER:
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, kLocalCopyNotSaved, orEmpty(vexa_mainSettingsPath),
                   orEmpty(vexa_localCopyPath));
        vexa_ShowMessage(std::string(qf_formatBuffer).c_str());
        return kMasterSaved;
    default:
        return kBothSaved;
    }
}

// ---- building elements of the current layout

struct Builder {
    FdkObjectId doc = 0;
    bool ok = true;
    std::vector<FdkObjectId> made; // every element appended, in order
};

// Removes what the builder appended, the latest first: a main settings document the user has
// open is left as it was when nothing could be saved.
void undo(Builder &b) {
    for (auto it = b.made.rbegin(); it != b.made.rend(); ++it)
        qf_DeleteElement(b.doc, *it);
    b.made.clear();
    FdkErrno = 0;
}

// A new last child of the parent holding the text; 0 (and the builder failed) when refused.
FdkObjectId append(Builder &b, FdkObjectId parent, const char *tag, const char *text = nullptr) {
    if (!b.ok)
        return 0;
    FdkErrno = 0;
    FdkObjectId e = parent ? qf_InsertElement(b.doc, parent, tag, QF_LOC_END_OF_CONTENT) : 0;
    if (e && !qf_StrIsEmpty(text))
        qf_SetElementText(b.doc, e, text, QF_LOC_CONTENT);
    FdkErrno = 0;
    b.ok = e != 0;
    if (e)
        b.made.push_back(e);
    return e;
}

std::string attrValue(FdkObjectId doc, FdkObjectId e, const char *name) {
    char *v = nullptr;
    qf_GetAttrValue(doc, e, name, &v);
    std::string s = qf_StrIsEmpty(v) ? "" : v;
    qf_StrFree(&v);
    FdkErrno = 0;
    return s;
}

std::vector<std::string> attrValues(FdkObjectId doc, FdkObjectId e, const char *name) {
    FdkStrings list = qf_GetAttrValues(doc, e, name, -1, 0, 0);
    std::vector<std::string> out;
    for (uint32_t i = 0; i < list.len; i++)
        out.push_back(orEmpty(list.val[i]));
    qf_StrListFree(&list);
    FdkErrno = 0;
    return out;
}

std::string elementText(FdkObjectId doc, FdkObjectId e) {
    char *t = e ? qf_GetElementText(doc, e, 1, 1023, 0, 0) : qf_StrCopy("");
    std::string s = t;
    qf_StrFree(&t);
    FdkErrno = 0;
    return s;
}

std::string childText(FdkObjectId doc, FdkObjectId e, const char *tag) {
    return elementText(doc, qf_FindChildByTag(doc, e, tag, 0));
}

// The element's children of the tag, in order.
std::vector<FdkObjectId> children(FdkObjectId doc, FdkObjectId parent, const char *tag) {
    std::vector<FdkObjectId> out;
    for (FdkObjectId c = parent ? qf_FindChildByTag(doc, parent, tag, 0) : 0; c;
         c = qf_FindNextSiblingByTag(doc, c, tag, 0))
        out.push_back(c);
    FdkErrno = 0;
    return out;
}

// Every child element, whatever its tag.
std::vector<FdkObjectId> allChildren(FdkObjectId doc, FdkObjectId parent) {
    std::vector<FdkObjectId> out;
    for (FdkObjectId c = parent ? FdkGetId(doc, parent, FDK_P_ELEM_FIRST_CHILD) : 0; c;
         c = FdkGetId(doc, c, FDK_P_ELEM_NEXT_SIBLING))
        out.push_back(c);
    FdkErrno = 0;
    return out;
}

// ---- command 18

const char *const kPredecessorIntro =
    "This function is designed to migrate scheme and attribute settings from a Brackenloom(TM) master settings file "
    "into an VEXA main settings file. For this function to work properly, you must currently have a Brackenloom "
    "master settings file open and active, and a valid VEXA main settings file specified in your preferences.\n\nThe "
    "schemes migrated from the Brackenloom settings will be placed in a \"Brackenloom\" category in the VEXA main "
    "settings file specified in your preferences. You will be able to see it afterwards when you open the scheme "
    "editor.\n\nThis is generally a one-time task. Are you sure you want to continue?";
const char *const kPredecessorList =
    "While migrating data, would you like to include the master attribute list from Brackenloom? If the list contains "
    "attributes that currently appear in your VEXA attribute library, any new values will be appended to the values "
    "you already have.";
const char *const kPredecessorLastWith =
    "You have chosen to migrate schemes and the master attributes. This is your last chance to back out. Are you sure "
    "you want to continue?";
const char *const kPredecessorLastWithout =
    "You have chosen to migrate schemes, but not the master attributes. This is your last chance to back out. Are you "
    "sure you want to continue?";
const char *const kNoActiveDoc =
    "You must have valid Brackenloom master settings document open and in front before running this command. There "
    "is currently no document active.\n\n Please open a valid file and try again.";
const char *const kNotPredecessor =
    "The active document does not appear to be a Brackenloom master settings document. Please open a valid file and "
    "try again.";
const char *const kNoTarget =
    "VEXA was unable to open a valid main settings file. Check the file specification in your preferences.\n\nThis "
    "process will abort.";
const char *const kBadTarget =
    "Something appears to be wrong with the VEXA main settings file specified in your preferences. It may be corrupt. "
    "Please check the file specification and contact Quillfen for assistance.\n\nThis process will abort.";
const char *const kPredecessorDone =
    "Migration complete.  Schemes migrated:\n\nFilter:  %u\nColoring:  %u\nValidation:  %u\n\nMaster attributes "
    "migrated:  %u\n\nYou can see the migrated schemes by opening the scheme editor and looking under the Brackenloom "
    "category.";
const char *const kMigratedComment = "Scheme migrated from Brackenloom.";

// The first category name of the classic tree that is free: "Brackenloom", then "Brackenloom2"...
std::string freeCategoryName() {
    FdkStrings names = vexa_ListCategoryNames(1, 0);
    std::set<std::string> taken;
    for (uint32_t i = 0; i < names.len; i++)
        taken.insert(orEmpty(names.val[i]));
    qf_StrListFree(&names);
    std::string name = "Brackenloom";
    for (unsigned n = 2; taken.count(name); ++n) {
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "Brackenloom%u", n);
        name = qf_formatBuffer;
    }
    return name;
}

void appendAttribute(Builder &b, FdkObjectId parent, const std::string &name, const std::vector<std::string> &values) {
    FdkObjectId a = append(b, parent, "Attribute");
    append(b, a, "Name", name.c_str());
    for (const std::string &v : values)
        append(b, a, "Value", v.c_str());
}

// The attributes of the source element's children as Attribute elements of the target.
void appendSourceAttributes(Builder &b, FdkObjectId source, FdkObjectId from, FdkObjectId to) {
    for (FdkObjectId c : allChildren(source, from))
        appendAttribute(b, to, attrValue(source, c, "AttributeName"), attrValues(source, c, "AttributeValues"));
}

FdkObjectId appendScheme(Builder &b, FdkObjectId container, const std::string &name) {
    FdkObjectId scheme = append(b, container, "Scheme");
    FdkObjectId settings = append(b, scheme, "SchemeSettings");
    append(b, settings, "Name", name.c_str());
    for (const char *flag : {"SpaceDelimitedVals", "IncludeEDDDefaults", "IgnoreCaseSensitivity", "ProcessAllFlows"})
        append(b, settings, flag, "False");
    append(b, settings, "Comment", kMigratedComment);
    return scheme;
}

// A name the scheme can be chosen by: schemes are found by their name, so an empty one, one holding
// both quote kinds (which no lookup can quote) or one already taken in the section would leave
// the migrated scheme out of reach. Such a name becomes "Migrated scheme", loses its double
// quotes to single ones, and takes " (2)", " (3)"... until it is free.
std::string reachableName(std::string name, std::set<std::string> &taken) {
    if (name.empty())
        name = "Migrated scheme";
    char *literal = vexa_XPathLiteral(name.c_str());
    if (!literal)
        for (char &c : name)
            if (c == '"')
                c = '\'';
    qf_StrFree(&literal);
    std::string free = name;
    for (unsigned n = 2; taken.count(free); ++n)
        free = name + " (" + std::to_string(n) + ")";
    taken.insert(free);
    return free;
}

// The schemes of one source section (its children of the scheme tag) into the container; the
// number migrated.
unsigned migrateSection(Builder &b, FdkObjectId source, const char *section, const char *schemeTag,
                        FdkObjectId container, bool coloring) {
    FdkObjectId from = firstOfTag(source, section);
    unsigned count = 0;
    std::set<std::string> taken;
    for (FdkObjectId s : children(source, from, schemeTag)) {
        FdkObjectId scheme = appendScheme(b, container, reachableName(attrValue(source, s, "SchemeName"), taken));
        if (!coloring) {
            appendSourceAttributes(b, source, s, scheme);
        } else {
            for (FdkObjectId r : allChildren(source, s)) {
                std::string color = attrValue(source, r, "RuleColor");
                if (qf_StrIEqual(color.c_str(), "--Uncolor--"))
                    color = "<from EDD>";
                FdkObjectId rule = append(b, scheme, "Rule");
                FdkObjectId settings = append(b, rule, "RuleSettings");
                append(b, settings, "Name", ("Hi!" + color).c_str());
                append(b, settings, "Style", attrValue(source, r, "RuleStyle").c_str());
                append(b, settings, "MatchAll", attrValue(source, r, "MatchAll").c_str());
                append(b, settings, "Override", attrValue(source, r, "IsOverride").c_str());
                append(b, settings, "BkgdColor", "None");
                appendSourceAttributes(b, source, r, rule);
            }
            if (b.ok)
                vexa_RenumberRules(scheme);
        }
        if (!b.ok)
            return count;
        ++count;
    }
    return count;
}

// Merges the source's master attribute list into the attribute library; the entries migrated.
unsigned mergeAttributeList(Builder &b, FdkObjectId source) {
    FdkObjectId from = firstOfTag(source, "MasterAttributeList");
    FdkObjectId library = firstOfTag(b.doc, "AttributeList");
    if (!from || !library)
        return 0;
    // The library's attributes by their Name, with the values each holds.
    std::map<std::string, std::pair<FdkObjectId, std::set<std::string>>> known;
    for (FdkObjectId a : children(b.doc, library, "Attribute")) {
        auto &entry = known[childText(b.doc, a, "Name")];
        if (entry.first)
            continue; // the first of a name takes the values
        entry.first = a;
        for (FdkObjectId v : children(b.doc, a, "Value"))
            entry.second.insert(elementText(b.doc, v));
    }
    unsigned count = 0;
    for (FdkObjectId m : allChildren(source, from)) {
        std::string name = attrValue(source, m, "Name");
        std::vector<std::string> values = attrValues(source, m, "ValidValues");
        auto found = known.find(name);
        if (found == known.end()) {
            appendAttribute(b, library, name, values);
        } else {
            for (const std::string &v : values)
                if (found->second.second.insert(v).second)
                    append(b, found->second.first, "Value", v.c_str());
        }
        if (!b.ok)
            return count;
        ++count;
    }
    return count;
}

} // namespace

void vexa_MigratePredecessorSettings(void) {
    if (!vexa_ConfirmMessage(kPredecessorIntro))
        return;
    bool withList = vexa_ConfirmMessage(kPredecessorList) != 0;
    if (!vexa_ConfirmMessage(withList ? kPredecessorLastWith : kPredecessorLastWithout))
        return;
    FdkObjectId source = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    FdkErrno = 0;
    if (!source) {
        vexa_ShowMessage(kNoActiveDoc);
        return;
    }
    if (!firstOfTag(source, "MasterSettings")) {
        vexa_ShowMessage(kNotPredecessor);
        return;
    }
    if (!vexa_mainSettingsDoc)
        vexa_mainSettingsDoc = vexa_OpenMainSettingsDoc(0, 1, 0);
    Builder b;
    b.doc = vexa_mainSettingsDoc;
    if (!b.doc) {
        vexa_ShowMessage(kNoTarget);
        return;
    }
    FdkObjectId categories = firstOfTag(b.doc, "SchemeCategories");
    if (!categories) {
        vexa_ReleaseMainSettingsDoc();
        vexa_ShowMessage(kBadTarget);
        return;
    }
    std::string name = freeCategoryName();
    FdkObjectId category = append(b, categories, "SchemeCategory");
    append(b, append(b, category, "CategorySettings"), "Name", name.c_str());
    FdkObjectId filters = append(b, category, "FilterSchemes");
    FdkObjectId colorings = append(b, category, "ColoringSchemes");
    FdkObjectId validations = append(b, category, "ValidationSchemes");
    unsigned counts[4] = {0, 0, 0, 0};
    if (b.ok) {
        counts[0] = migrateSection(b, source, "FilterSchemes", "FilterScheme", filters, false);
        counts[1] = migrateSection(b, source, "ColorizerSchemes", "ColorizerScheme", colorings, true);
        counts[2] = migrateSection(b, source, "ValidationSchemes", "ValidationScheme", validations, false);
    }
    if (b.ok && withList)
        counts[3] = mergeAttributeList(b, source);
    // Nothing is saved after a failed step, and what was added is taken out again when the
    // master was not written (the document may be the user's, which the release leaves open).
    Saved saved = b.ok ? saveBoth(b.doc) : kNothingSaved;
    if (saved == kNothingSaved)
        undo(b);
    vexa_ReleaseMainSettingsDoc();
    if (!b.ok) {
        vexa_ShowMessage(kUnknownError);
    } else if (saved == kBothSaved) {
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, kPredecessorDone, counts[0], counts[1], counts[2],
                   counts[3]);
        char *text = qf_StrCopy(qf_formatBuffer);
        vexa_ShowMessage(text);
        qf_StrFree(&text);
    }
}

// ---- command 24

void vexa_MigrateLegacyMainSettings(void) {
    const char *master = orEmpty(vexa_mainSettingsPath);
    if (!confirmWith("This function will attempt to migrate settings from an ORVA 1.x main settings file to your VEXA "
                     "main settings file at:\n\n%s\n\nTHIS WILL OVERWRITE ANY CLASSIC SCHEME SETTINGS currently in this "
                     "file. Are you sure you want to continue?",
                     master))
        return;
    char *choice = nullptr;
    int cancelled = FdkChooseFile(&choice, "Please select the ORVA main settings file", "", FDK_CHOOSE_FILE);
    std::string chosen = !cancelled && choice ? choice : "";
    FdkFreeString(choice);
    FdkErrno = 0;
    if (chosen.empty())
        return;
    // The old file is read from a copy of its own, never from a document the user has open.
    Opened old;
    old.doc = qf_OpenDoc(chosen.c_str(), 0, 1, 1, 1, 1, 1);
    old.mine = old.doc != 0;
    FdkErrno = 0;
    if (!old.doc) {
        showWith("The selected file:\n\n%s\n\n...could not be opened. Make sure that you selected the correct file.",
                 chosen.c_str());
        return;
    }
    Opened current = findOrOpen(master);
    if (!current.doc) {
        closeIfMine(old);
        showWith("Your main settings document at:\n\n%s\n\n...could not be opened. This may be a configuration "
                 "issue... check your preferences.",
                 master);
        return;
    }
    // A file of the layout before 3.00 is brought to the current layout first, in memory only,
    // so that the schemes it brings are the ones the loaders and editors read.
    FdkObjectId oldDoc = old.doc;
    char *error = vexa_ConvertMainSettingsInMemory(oldDoc);
    bool converted = qf_StrIsEmpty(error);
    qf_StrFree(&error);
    FdkObjectId oldTree = converted ? firstOfTag(oldDoc, "SchemeCategories") : 0;
    FdkObjectId currentTree = firstOfTag(current.doc, "SchemeCategories");
    if (!oldTree || !currentTree) {
        closeIfMine(old);
        closeIfMine(current);
        vexa_ShowMessage(!oldTree ? "The scheme categories element could not be found in your ORVA main settings file. "
                                    "Make sure that you have selected the correct file and that it has not been "
                                    "manually corrupted."
                                  : "The scheme categories element could not be found in your VEXA main settings "
                                    "file. This is an unusual error. Please contact Quillfen.");
        return;
    }
    if (!vexa_ConfirmMessage("All settings have been located and the operation is ready to commence. Are you "
                             "absolutely sure you want to continue? This operation cannot be undone.")) {
        closeIfMine(old);
        closeIfMine(current);
        return;
    }
    // Each step is checked before the next runs; the document is saved only when all worked.
    FdkErrno = 0;
    bool ok = qf_SelectElementRange(oldDoc, oldTree, QF_LOC_WHOLE) && FdkErrno == 0;
    ok = ok && FdkCopySelection(oldDoc, 0) == 0 && FdkErrno == 0;
    ok = ok && qf_SelectElementRange(current.doc, currentTree, QF_LOC_WHOLE) && FdkErrno == 0;
    ok = ok && FdkPasteClipboard(current.doc, 0) == 0 && FdkErrno == 0;
    FdkErrno = 0;
    bool saved = ok && saveBoth(current.doc) == kBothSaved;
    closeIfMine(old);
    // A document the user had open keeps what was pasted when it was saved; after a failure its
    // changes are the user's to keep or drop.
    closeIfMine(current);
    if (!ok)
        vexa_ShowMessage(kUnknownError);
    else if (saved)
        vexa_ShowMessage("The action appears to have completed successfully. You should open the classic scheme "
                         "editor to verify.");
}
