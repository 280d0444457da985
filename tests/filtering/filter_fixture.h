// Fixture for the filter engine, run and restore: the active filter scheme set up by the test,
// the filter options at their defaults, documents built from text, and readers of the filter mark.
#ifndef VEXA_TEST_FILTER_FIXTURE_H
#define VEXA_TEST_FILTER_FIXTURE_H

#include <string>
#include <utility>
#include <vector>

#include "coloring/coloring_fixture.h"
#include "filtering/vexa_filter_engine.h"
#include "filtering/vexa_filter_options.h"
#include "filtering/vexa_filter_scheme.h"
#include "filtering/vexa_filtering.h"
#include "plugin/vexa_client_calls.h"
#include "plugin/vexa_startup.h"
#include "xpath/xpath_parser.h"

using FilterRow = std::pair<std::string, std::vector<std::string>>;

// Extends the colouring fixture for filter tests. SetUp puts each filter option the engine reads
// into a known state: source restore filtering of a document, no saving or colouring removal,
// Hidden as the condition tag, classic rows, no prompts and no cancellation. It then starts the
// XPath library, and TearDown frees every list and string these may hold. Tests choose the active
// scheme with setClassicRows or setExpressions, run the engine, and check the result through the
// dump, the text export, the conditions or the tag order.
class FilterTest : public ColoringTest {
protected:
    void SetUp() override {
        ColoringTest::SetUp();
        vexa_InitFilterOptions();
        vexa_InitClientCallState();
        vexa_filterOptions.filterType = VEXA_FILTER_SOURCE_RESTORE;
        vexa_filterOptions.fileKind = VEXA_FILTER_FILE_DOC;
        vexa_filterOptions.removeColoring = vexa_filterOptions.saveFiles = 0;
        vexa_filterOptions.considerTextNodes = vexa_filterOptions.disableScreenUpdates = 0;
        vexa_filterOptions.showAllBeforeRestore = 1;
        vexa_filterOptions.hideAfterNoRestore = 1;
        vexa_filterOptions.redirectXrefs = 0;
        vexa_filterTextInsets = 1;
        qf_StrAssign(&vexa_filterConditionTag, "Hidden");
        vexa_filterIsXPath = vexa_filterNegativeLogic = 0;
        vexa_filterIncludeEddDefaults = vexa_filterSpaceDelimited = vexa_filterIgnoreCase = vexa_filterAllFlows = 0;
        vexa_promptFilterUnsavedFile = vexa_promptPostDocumentFilter = vexa_promptPostBookFilter = 0;
        vexa_runCancelled = vexa_bfCancelled = 0;
        xpath_Init(0, 1000, 0);
    }
    // The rows, match lists and strings a run may have filled are freed, and the XPath library is
    // shut down, before the base fixture's TearDown.
    void TearDown() override {
        vexa_FreeFilterRows();
        vexa_FreeFilterOptions();
        qf_StrFree(&vexa_filterConditionTag);
        qf_StrFree(&vexa_clientCallState.clientCallDelimiter);
        qf_StrFree(&vexa_clientCallState.notificationClient);
        qf_IntListFree(&vexa_unlockedTextInsets);
        vexa_FreeRuleMatchLists();
        qf_StrFree(&vexa_activeFilterScheme);
        xpath_Shutdown();
        ColoringTest::TearDown();
    }

    // Rebuilds the rows from scratch: each pair becomes one attribute row, named by its first
    // member, with its values in order. It also clears the XPath flag and names the active scheme.
    static void setClassicRows(const std::vector<FilterRow> &rows) {
        vexa_FreeFilterRows();
        vexa_filterIsXPath = 0;
        for (const auto &r : rows) {
            qf_AttrListAdd(&vexa_filterRows);
            // The reference is taken after each add, since an add can reallocate val.
            FdkAttribute &a = vexa_filterRows.val[vexa_filterRows.len - 1];
            a.name = qf_StrCopy(r.first.c_str());
            for (const std::string &v : r.second)
                qf_StrListAppend(&a.values, v.c_str());
        }
        qf_StrAssign(&vexa_activeFilterScheme, "Test scheme");
    }
    // Stores the expressions as the single expressions row, then sets the XPath flag that
    // setClassicRows has just cleared.
    static void setExpressions(const std::vector<std::string> &expressions, int negative = 0) {
        setClassicRows({{VEXA_FILTER_EXPRESSIONS_ENTRY, expressions}});
        vexa_filterIsXPath = 1;
        vexa_filterNegativeLogic = negative;
    }

    // The element tree part of the document's dump (from its first flow on).
    static std::string tree(FdkObjectId doc) {
        std::string d = emu::dumpDocument(doc);
        // Keeps the dump from the first line starting with "flow ". If there is none, find gives
        // npos, npos + 1 wraps to 0, and the whole dump is returned.
        return d.substr(d.find("\nflow ") + 1);
    }
    static std::string textExport(FdkObjectId doc) {
        std::string path = docs::tempFolder() + "\\export.txt";
        FdkPropVals script = FdkGetSaveDefaultParams();
        // Only the format in the default save script changes, to text; the export goes to the temp
        // folder and is read back as a string.
        script.val[FdkGetPropIndex(&script, 1)].propVal.u.ival = FDK_FILE_TEXT;
        FdkPropVals returned{0, nullptr};
        FdkSave(doc, path.c_str(), &script, &returned);
        FdkFreePropVals(&script);
        FdkFreePropVals(&returned);
        return docs::readFile(path);
    }
    // The names of the conditions at the start of the element's text.
    static std::vector<std::string> conditionsOf(FdkObjectId doc, FdkObjectId elem) {
        FdkTextRange r = FdkGetTextRange(doc, elem, FDK_P_ELEM_TEXT_RANGE);
        // Only the conditions at the first position of the element's range are read.
        FdkPropVal v = FdkGetTextPropVal(doc, &r.beg, FDK_TP_CONDITIONS);
        std::vector<std::string> names;
        for (uint32_t i = 0; i < v.propVal.u.isval.len; i++) {
            char *n = FdkGetString(doc, static_cast<FdkObjectId>(v.propVal.u.isval.val[i]), FDK_P_NAME);
            names.push_back(n);
            FdkFreeString(n);
        }
        FdkFreePropVal(&v);
        return names;
    }
    static std::vector<std::string> tagsInOrder(FdkObjectId doc) {
        std::vector<std::string> tags;
        FdkObjectId root = FdkGetId(0, doc, FDK_P_HIGHEST_ELEMENT);
        // Enabling the walk and starting it as a downward move makes the root count as entered.
        qf_walkEnabled = 1;
        qf_walkLastMove = QF_MOVE_DOWN;
        for (FdkObjectId e = root; e; e = qf_GetNextTaggedElement(doc, e))
            if (qf_walkLastMove != QF_MOVE_UP)
                tags.push_back(docs::tagOf(doc, e));
        return tags;
    }
};

#endif
