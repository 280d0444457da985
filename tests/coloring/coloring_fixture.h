// Fixture for the coloring engine's tests: a rule table set up by the test, documents built from
// text, and readers of the text properties the engine sets.
#ifndef VEXA_TEST_COLORING_FIXTURE_H
#define VEXA_TEST_COLORING_FIXTURE_H

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "coloring/vexa_coloring.h"
#include "doclib/qf_book_iter.h"
#include "doclib/qf_cancel.h"
#include "doclib/qf_walk.h"
#include "foundation/qf_debug_log.h"
#include "foundation/qf_dialogs.h"
#include "foundation/qf_lists.h"
#include "foundation/qf_strings.h"
#include "foundation/qf_translate.h"
#include "plugin/vexa_active_scheme_dialog.h"
#include "plugin/vexa_local_settings.h"
#include "plugin/vexa_messages.h"
#include "plugin/vexa_profile.h"
#include "support/doc_builder.h"
#include "support/emu_test.h"

// One rule for ColoringTest::setRules. Each attrs entry pairs an attribute name with its values.
// Background defaults to "None", and the numeric fields default to 0.
struct RuleSpec {
    std::string color;
    std::vector<std::pair<std::string, std::vector<std::string>>> attrs;
    int style = 0;
    int override_ = 0;
    int matchAll = 0;
    std::string background = "None";
};

// Base for the coloring tests. SetUp puts every coloring and uncoloring option into a known state
// and loads the English messages. TearDown frees the globals the engine, the translation layer and
// the dialog layer keep between tests.
class ColoringTest : public EmuTest {
protected:
    void SetUp() override {
        EmuTest::SetUp();
        qf_lastError = 0;
        qf_userAborted = 0;
        vexa_colorIgnoreCase = vexa_colorSpaceDelimited = vexa_colorIncludeEddDefaults = 0;
        vexa_colorAllFlows = vexa_colorIsXPath = 0;
        vexa_uncolorImportElemDefs = 1;
        vexa_uncolorApplyBlack = vexa_uncolorRemoveUnderlining = vexa_uncolorRemoveHighlighting = 1;
        vexa_removeChangeBarsOnManualUncolor = vexa_removeChangeBarsOnAutoUncolor = 0;
        vexa_promptBadColor = 1;
        vexa_showColoringSchemeDialog = 0;
        qf_debugMode = 0;
        // The English messages, from the shipped general-strings document.
        std::string resources = std::string(VEXA_SOURCE_DIR) + "/resources";
        // Every '/' becomes '\\', so the resource folder is passed to qf_TranslationInit in
        // backslash form.
        for (char &ch : resources)
            if (ch == '/')
                ch = '\\';
        qf_TranslationInit("VEXA", resources.c_str(), "English");
    }
    void TearDown() override {
        vexa_FreeColorRules();
        qf_StrFree(&vexa_activeColoringScheme);
        vexa_FreeMessageTexts();
        qf_TranslationShutdown();
        // The book cursor lists are freed only when they were set up, and the ready mark is
        // cleared so the next test starts without them.
        if (qf_bookCursorsReady) {
            qf_IntListFree(&qf_bookCursorBooks);
            qf_IntListFree(&qf_bookCursorComponents);
            qf_IntListFree(&qf_bookCursorStates);
            qf_bookCursorsReady = 0;
        }
        // Restores the profile so that a test switching profiles does not leak its choice into the
        // next test.
        vexa_SetProfile("FM2022");
        // The status window's texts, kept by the dialog layer between runs.
        for (char *&line : qf_statusLines)
            qf_StrFree(&line);
        qf_StrFree(&qf_dialogTable);
        qf_StrFree(&qf_promptText);
        qf_StrFree(&qf_promptText2);
        qf_StrListFree(&qf_defaultDropDownList);
        qf_StrListFree(&qf_listEditorCopy);
        EmuTest::TearDown();
    }

    // Replaces the engine's rule table directly, bypassing the settings document. It allocates one
    // zeroed entry beyond the count and copies every string with qf_StrCopy so vexa_FreeColorRules
    // can release them. It marks the table loaded and names the active scheme "Test scheme".
    static void setRules(const std::vector<RuleSpec> &specs) {
        vexa_FreeColorRules();
        vexa_colorRuleCount = static_cast<int>(specs.size());
        vexa_colorRules = static_cast<VexaColorRule *>(calloc(specs.size() + 1, sizeof(VexaColorRule)));
        vexa_colorLoaded = 1;
        for (size_t i = 0; i < specs.size(); i++) {
            VexaColorRule &r = vexa_colorRules[i];
            r.colorName = qf_StrCopy(specs[i].color.c_str());
            r.bkgdColorName = qf_StrCopy(specs[i].background.c_str());
            r.style = specs[i].style;
            r.override = static_cast<uint32_t>(specs[i].override_);
            r.matchAll = static_cast<uint32_t>(specs[i].matchAll);
            for (const auto &a : specs[i].attrs) {
                // qf_AttrListAdd appends an entry, which is then filled through the last slot of
                // the list.
                qf_AttrListAdd(&r.attrs);
                FdkAttribute &at = r.attrs.val[r.attrs.len - 1];
                at.name = qf_StrCopy(a.first.c_str());
                for (const std::string &v : a.second)
                    qf_StrListAppend(&at.values, v.c_str());
            }
        }
        qf_StrAssign(&vexa_activeColoringScheme, "Test scheme");
    }

    // A property at the start of the element's text range.
    static int propOf(FdkObjectId doc, FdkObjectId elem, int prop) {
        // The value is read at the range's beginning and taken as an integer before the property
        // value is freed.
        FdkTextRange r = FdkGetTextRange(doc, elem, FDK_P_ELEM_TEXT_RANGE);
        FdkPropVal v = FdkGetTextPropVal(doc, &r.beg, prop);
        int value = v.propVal.u.ival;
        FdkFreePropVal(&v);
        return value;
    }
    // The colour name at the start of the element's text ("" for none set, as the definition has it).
    static std::string colorOf(FdkObjectId doc, FdkObjectId elem) {
        // The colour id is compared against the eight named colours in order. "?" comes back when
        // none of them matches.
        FdkObjectId id = static_cast<FdkObjectId>(propOf(doc, elem, FDK_TP_COLOR));
        for (const char *name : {"Black", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow", "White"})
            if (FdkGetNamedObject(doc, FDK_KIND_COLOR, name) == id)
                return name;
        return "?";
    }
    // The document's dump without its first line (which shows the modified flag).
    static std::string content(FdkObjectId doc) {
        std::string d = emu::dumpDocument(doc);
        // If the dump had no newline, find returns npos and npos + 1 wraps to 0, so the whole dump
        // would be returned.
        return d.substr(d.find('\n') + 1);
    }
    static std::vector<std::string> alertTexts() {
        std::vector<std::string> out;
        for (const auto &a : emu::alerts())
            out.push_back(a.text);
        return out;
    }
    // A substring match against every alert, so a test can check part of a longer message.
    static bool shownContains(const std::string &text) {
        for (const auto &a : emu::alerts())
            if (a.text.find(text) != std::string::npos)
                return true;
        return false;
    }
};

#endif
