// The classic scheme editor run as the user does (scripted dialog events and prompts) on a copy
// of the shipped main settings document: enabling, editing, adding, copying, deleting, moving and
// numbering items, saving and closing.
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "doclib/qf_ranges.h"
#include "doclib/qf_session_docs.h"
#include "editors/vexa_editors.h"
#include "foundation/qf_dialogs.h"
#include "foundation/qf_lists.h"
#include "host/fdk_client.h"
#include "plugin/vexa_install.h"
#include "plugin/vexa_local_settings.h"
#include "editor_test.h"
#include "xpath/xpath_entry.h"
#include "xpath/xpath_eval.h"

namespace {

using namespace emu::act;

// Rule names of the first coloring scheme of each category. With only "Sample book" present that
// scheme is "By audience", and its names carry their number, as in "1  Red".
const char *const kAudienceRules = "//SchemeCategories/SchemeCategory/ColoringSchemes/Scheme[1]/Rule/RuleSettings/Name";
// Attribute names of the first validation scheme; the editing cases rename the first of them.
const char *const kAllowedAttributes = "//SchemeCategories/SchemeCategory/ValidationSchemes/Scheme[1]/Attribute/Name";
// Values of that scheme's first attribute, which is the list the value editing cases change.
const char *const kAudienceValues = "//SchemeCategories/SchemeCategory/ValidationSchemes/Scheme[1]/Attribute[1]/Value";

// Each test queues its dialog script and prompt answers, opens the editor, and then checks what
// its capture and inspect actions stored while the dialog was open.
class ClassicEditor : public EditorTest {
protected:
    // Runs command 2 with the editor's actions; each answer fills one prompt (nullopt: OK on
    // the suggested text).
    static void run(std::vector<emu::DialogAction> actions, std::vector<std::optional<std::string>> answers = {}) {
        // The script and answers are queued before the open call, because that call shows the
        // dialog and its prompts inside itself and consumes them in order.
        emu::scriptDialog(1, std::move(actions));
        answerPrompts(answers);
        // Argument 0 opens the editor with the settings document held. Argument 1 only prepares
        // the dialog, as PrepareOnlyLeavesTheDialogButHoldsNothing shows.
        vexa_OpenClassicSchemeEditor(0);
    }
};

TEST_F(ClassicEditor, EnablingFollowsSelectionKindAndHostVersion) {
    // Dialog items whose sensitivity each case records, in the same order as the digits of
    // sensitive.
    const int probe[] = {14, 16, 18, 24, 38, 39, 30, 31, 34, 35, 43, 44, 45, 51, 52};
    struct Case {
        const char *kind;
        // s, r, a and v are the selected entries of lists 12, 24, 43 and 50, with -1 meaning none;
        // major is copied into vexa_hostMajorVersion.
        int s, r, a, v, major;
        const char *sensitive; // one digit per probe item
    } cases[] = {
        {"Coloring", 0, 0, 0, 0, 17, "111111111111111"},   {"Coloring", 0, -1, -1, -1, 17, "111110000000000"},
        {"Filter", 0, -1, 0, -1, 17, "111000011011110"},   {"Filter", 0, -1, 0, -1, 9, "111000000011110"},
        {"Coloring", -1, -1, -1, -1, 17, "000000011000000"}, {"Coloring", -1, -1, -1, -1, 9, "000000000000000"},
    };
    // One string of digits per case is collected and compared after the run, so every differing
    // case is reported, not just the first.
    std::vector<std::string> got;
    run({inspect([&](FdkObjectId dlg) {
             // Each list gets a single entry, so state 0 names a real entry and -1 names none.
             FdkStrings one{0, nullptr};
             qf_StrListAppend(&one, "entry");
             for (int list : {12, 24, 43, 50})
                 qf_SetListLabels(dlg, list, &one);
             qf_StrListFree(&one);
             for (const Case &c : cases) {
                 // All probe items are switched on before each case, so an item reads 0 only if
                 // this call greyed it. Example: the two Filter rows differ only in items 31 and
                 // 34, which are on at host 17 and off at host 9.
                 for (int item : probe)
                     qf_EnableItem(dlg, item);
                 qf_SetItemText(dlg, 10, c.kind, "");
                 qf_SetItemState(dlg, 12, c.s);
                 qf_SetItemState(dlg, 24, c.r);
                 qf_SetItemState(dlg, 43, c.a);
                 qf_SetItemState(dlg, 50, c.v);
                 vexa_hostMajorVersion = c.major;
                 // Runs once per case inside the open dialog, after the kind text, selections and
                 // host version have just been set.
                 vexa_EnableClassicEditorItems();
                 std::string line;
                 for (int item : probe)
                     line += FdkGetInt(0, FdkGetDialogItemId(dlg, item), FDK_P_ITEM_SENSITIVE) ? '1' : '0';
                 got.push_back(line);
             }
         }),
         click(57)});
    // Fails if the inspect action never ran, which would leave got empty.
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); i++)
        EXPECT_EQ(got[i], cases[i].sensitive) << cases[i].kind << " s" << cases[i].s << " r" << cases[i].r << " a"
                                              << cases[i].a << " v" << cases[i].v << " host " << cases[i].major;
}

// Each case opens a fresh editor and cancels it, so every case starts from the shipped document.
// "Drafts" for entry 0 is refused with EDIT_5 because entry 1 has that name. "  drafts " is
// trimmed and accepted, so the check tells letter case apart. A name holding both quote marks is
// refused with EDIT_37. Rule names keep their "n  " number, and " <SKIP>" is stored as "<skip>".
TEST_F(ClassicEditor, EditingRenamesReplacesAndRefuses) {
    struct Case {
        const char *kind;
        // For each pick, the list item and the entry index picked in it, applied in order.
        std::vector<std::pair<int, int>> picks; // list item, entry
        // The button whose prompt the answer fills.
        int button;
        const char *answer;
        const char *query;
        Values expected;
        const char *message; // or null: none shown
    } cases[] = {
        {"Coloring", {{12, 0}}, 16, "Drafts", kColoring, {"By audience", "Drafts"}, "VEXA_MSG_STGS_EDIT_5"},
        {"Coloring", {{12, 0}}, 16, "  drafts ", kColoring, {"drafts", "Drafts"}, nullptr},
        {"Coloring", {{12, 0}}, 16, "By audience ", kColoring, {"By audience", "Drafts"}, nullptr},
        {"Coloring", {{12, 1}}, 16, "O'Brien \"B\"", kColoring, {"By audience", "Drafts"}, "VEXA_MSG_STGS_EDIT_37"},
        // The rename checks the classic categories only: an XPath category's name is taken.
        {"Filter", {}, 7, "Sample book (XPath)", kCategories, {"Sample book (XPath)"}, nullptr},
        {"Filter", {}, 7, " config file: mine", kCategories, {"Sample book"}, "VEXA_MSG_STGS_EDIT_36"},
        {"Coloring", {{12, 0}, {24, 0}}, 39, "Blue", kAudienceRules, {"1  Blue", "2  Blue"}, nullptr},
        {"Coloring", {{12, 0}, {24, 1}}, 39, " <SKIP>", kAudienceRules, {"1  Red", "2  <skip>"}, nullptr},
        {"Validation", {{12, 0}, {43, 0}}, 45, "product", kAllowedAttributes, {"product", "product", "status"}, nullptr},
        {"Validation", {{12, 0}, {43, 0}, {50, 0}}, 52, "expert", kAudienceValues, {"beginner", "expert", "<no value>"},
         "VEXA_MSG_STGS_EDIT_5"},
        {"Validation", {{12, 0}, {43, 0}, {50, 0}}, 52, "<Any Value>", kAudienceValues, {"<any value>", "expert", "<no value>"},
         nullptr},
    };
    for (const Case &c : cases) {
        // Alerts are cleared so that the message check sees only this case's alerts.
        emu::clearAlerts();
        Values got;
        // List 11 chooses the scheme kind that the other lists then show.
        std::vector<emu::DialogAction> actions{pick(11, c.kind)};
        for (auto [list, entry] : c.picks)
            actions.push_back(pick(list, entry));
        actions.push_back(click(c.button));
        // The capture runs while the dialog is still open, before Cancel drops the change.
        actions.push_back(capture(c.query, got));
        actions.push_back(click(57));
        // The single answer fills the prompt that the button opens.
        run(actions, {std::string(c.answer)});
        EXPECT_EQ(got, c.expected) << c.answer;
        if (c.message)
            EXPECT_TRUE(shown(c.message)) << c.answer << ": " << c.message;
        else
            EXPECT_TRUE(emu::alerts().empty()) << c.answer << ": " << emu::alerts()[0].text;
    }
}

TEST_F(ClassicEditor, ANameWithAQuoteStillFindsItsScheme) {
    Values rules;
    // Entry 1 of list 12 is "Drafts". After it is renamed to a name with an apostrophe, list 24
    // must still show its rules.
    run({pick(11, "Coloring"), pick(12, 1), click(16),
         inspect([&](FdkObjectId dlg) { rules = entries(dlg, 24); }), click(57)},
        {std::string("O'Brien")});
    EXPECT_EQ(rules, (Values{"1  Red", "2  Black"})) << "the renamed scheme stays selected with its rules";
}

TEST_F(ClassicEditor, RulesAreNumberedInTheirThreeCharacterField) {
    // The document is opened directly, with no dialog, and released at the end of the test.
    vexa_mainSettingsDoc = vexa_OpenMainSettingsDoc(0, 0, 0);
    ASSERT_NE(vexa_mainSettingsDoc, 0u);
    FdkObjectId doc = vexa_mainSettingsDoc;
    // Drafts starts with the two rules "Red" and "Black", so after each round the scheme holds n +
    // 2 rules.
    FdkObjectId scheme = vexa_FindSchemeElement(doc, "Sample book", VEXA_COLORING_SCHEMES, "Drafts");
    ASSERT_NE(scheme, 0u);
    int have = 0;
    for (int n : {1, 9, 10, 12, 99, 101}) {
        // have counts the rules added so far, and each round adds only up to the new n. The added
        // rules therefore grow to 1, 9, 10, 12, 99 and then 101.
        for (; have < n; have++) {
            FdkObjectId rule = qf_InsertElement(doc, scheme, "Rule", QF_LOC_END_OF_CONTENT);
            FdkObjectId settings = qf_InsertElement(doc, rule, "RuleSettings", QF_LOC_END_OF_CONTENT);
            FdkObjectId name = qf_InsertElement(doc, settings, "Name", QF_LOC_END_OF_CONTENT);
            // Each added rule is named "Hi!C" plus its final position, and renumbering must
            // replace those first three characters. Example: the third rule "Hi!C3" becomes "3
            // C3".
            qf_SetElementText(doc, name, ("Hi!C" + std::to_string(have + 3)).c_str(), QF_LOC_CONTENT);
        }
        vexa_RenumberRules(scheme);
        vexa_RenumberRules(scheme); // numbering again changes nothing
        FdkStrings names = xpath_FindAllValues(doc, scheme, 0, "Rule/RuleSettings/Name", 0);
        ASSERT_EQ(names.len, static_cast<uint32_t>(n + 2));
        for (uint32_t i = 0; i < names.len; i++) {
            unsigned p = i + 1;
            std::string color = i == 0 ? "Red" : i == 1 ? "Black" : "C" + std::to_string(p);
            // Positions below 10 are followed by two blanks and larger ones by one. So 3 gives "3
            // C3", 12 gives "12 C12" and 101 gives "101 C101".
            std::string expected = std::to_string(p) + (p < 10 ? "  " : " ") + color;
            EXPECT_EQ(names.val[i], expected) << n << " rules";
        }
        qf_StrListFree(&names);
    }
    // A null scheme renumbers nothing and shows VEXA_MSG_GEN_5.
    vexa_RenumberRules(0);
    EXPECT_TRUE(shown("VEXA_MSG_GEN_5"));
    vexa_ReleaseMainSettingsDoc();
}

TEST_F(ClassicEditor, AddingDeletingAndMovingRulesRenumbersThem) {
    Values added, afterDelete, afterUp, afterDown;
    // A value that no list state takes, so a missing inspect would show.
    int selected = -9;
    // The one true answer confirms the rule deletion, whose VEXA_MSG_STGS_EDIT_7 alert is checked
    // below.
    emu::answerAlerts({true});
    // Item 38 adds "Green" at the end, and 40 deletes the picked "2  Blue". Item 25 then moves the
    // selected rule up and 26 moves it down. Each capture shows the numbers rewritten after the
    // change.
    run({pick(11, "Coloring"), click(38), capture(kAudienceRules, added), pick(24, 1), click(40),
         capture(kAudienceRules, afterDelete), inspect([&](FdkObjectId dlg) { selected = qf_GetItemState(dlg, 24); }),
         click(25), capture(kAudienceRules, afterUp), click(26), capture(kAudienceRules, afterDown), click(57)},
        {std::string("Green")});
    EXPECT_EQ(added, (Values{"1  Red", "2  Blue", "3  Green"}));
    EXPECT_EQ(afterDelete, (Values{"1  Red", "2  Green"}));
    EXPECT_EQ(selected, 1) << "the entry after the deleted one";
    EXPECT_EQ(afterUp, (Values{"1  Green", "2  Red"}));
    EXPECT_EQ(afterDown, (Values{"1  Red", "2  Green"}));
    EXPECT_TRUE(shown("VEXA_MSG_STGS_EDIT_7"));
}

TEST_F(ClassicEditor, NewItemsCarryTheirDefaultsAndDuplicatesAreRefused) {
    Values schemes, attributes, values, filters;
    std::string eddDefaults;
    // Item 13 adds a filter scheme; the answer " Web " is stored trimmed, beside the shipped
    // "Product A".
    run({pick(11, "Filter"), click(13), capture("//SchemeCategories/SchemeCategory/FilterSchemes/Scheme/SchemeSettings/Name", filters),
         inspect([&](FdkObjectId) {
             FdkObjectId scheme = vexa_FindSchemeElement(vexa_mainSettingsDoc, "Sample book", VEXA_FILTER_SCHEMES, "Web");
             // Reads at most 255 characters of the new scheme's option into a string that the test
             // then frees.
             char *t = vexa_SettingsText(vexa_mainSettingsDoc, scheme, "SchemeSettings/IncludeEDDDefaults", 255);
             eddDefaults = t;
             qf_StrFree(&t);
         }),
         click(13), click(44), capture("//FilterSchemes/Scheme[2]/Attribute/Name", attributes), click(51), click(51),
         capture("//FilterSchemes/Scheme[2]/Attribute/Value", values), click(57)},
        {std::string(" Web "), std::string("Product A"), std::string("status"), std::optional<std::string>(),
         std::string("<no value>")});
    EXPECT_EQ(filters, (Values{"Product A", "Web"})) << "trimmed";
    EXPECT_EQ(eddDefaults, "False");
    EXPECT_TRUE(shown("VEXA_MSG_STGS_EDIT_1")) << "a second scheme named Product A";
    EXPECT_EQ(attributes, (Values{"status"}));
    EXPECT_EQ(values, (Values{"<no value>"})) << "the suggested first choice, then the same value refused";
}

TEST_F(ClassicEditor, CopiesOfACategoryAndOfASchemeKeepEverything) {
    Values categories, copiedSchemes, rulesOfCopy, shownCategory, selectedScheme;
    // Item 6 copies the category under its suggested name. The copy is the second SchemeCategory,
    // holds both coloring schemes, and becomes the category item 3 shows.
    run({click(6), capture(kCategories, categories),
         capture("//SchemeCategories/SchemeCategory[2]/ColoringSchemes/Scheme/SchemeSettings/Name", copiedSchemes),
         inspect([&](FdkObjectId dlg) {
             char *t = qf_GetItemText(dlg, 3, "");
             shownCategory = {t};
             qf_StrFree(&t);
         }),
         pick(11, "Coloring"), pick(12, 1), click(14),
         capture("//SchemeCategories/SchemeCategory[2]/ColoringSchemes/Scheme[3]/Rule/RuleSettings/Name", rulesOfCopy),
         inspect([&](FdkObjectId dlg) {
             Values l = entries(dlg, 12);
             int i = qf_GetItemState(dlg, 12);
             // The index is checked against the list, so a selection of -1 or one past the end
             // records "(none)" instead of reading out of range.
             selectedScheme = {i >= 0 && i < static_cast<int>(l.size()) ? l[static_cast<size_t>(i)] : "(none)"};
         }),
         click(57)},
        {std::nullopt, std::nullopt});
    EXPECT_EQ(categories, (Values{"Sample book", "Sample book_COPY"}));
    EXPECT_EQ(copiedSchemes, (Values{"By audience", "Drafts"})) << "the copy holds the category's schemes";
    EXPECT_EQ(shownCategory, (Values{"Sample book_COPY"}));
    EXPECT_EQ(rulesOfCopy, (Values{"1  Red", "2  Black"}));
    EXPECT_EQ(selectedScheme, (Values{"Drafts_COPY"}));
    EXPECT_TRUE(emu::alerts().empty());
}

TEST_F(ClassicEditor, AFailedPasteChangesNothingAndKeepsTheUsersClipboard) {
    Values categories, schemes;
    // This makes the category copy's paste fail. The inspect arms the same failure again before
    // the scheme copy, so both attempts fail.
    emu::injectFailure("FdkPasteClipboard", 1, FDK_E_BAD_ARGUMENT);
    run({click(6), capture(kCategories, categories), pick(11, "Coloring"), pick(12, 1),
         inspect([](FdkObjectId) { emu::injectFailure("FdkPasteClipboard", 1, FDK_E_BAD_ARGUMENT); }), click(14),
         capture(kColoring, schemes), click(57)},
        {std::nullopt, std::nullopt});
    EXPECT_EQ(categories, (Values{"Sample book"}));
    EXPECT_EQ(schemes, (Values{"By audience", "Drafts"}));
    EXPECT_TRUE(shown("VEXA_MSG_STGS_EDIT_40"));
    EXPECT_EQ(emu::counter("FdkPushClipboard"), 2u);
    EXPECT_EQ(emu::counter("FdkPopClipboard"), 2u) << "the user's clipboard is put back after each attempt";
}

TEST_F(ClassicEditor, ANewItemTheHostRefusesIsReportedAndChangesNothing) {
    // New category (5) and new scheme (13): the host refuses the first element of the new item.
    struct Case {
        int button;
        const char *answer;
        const char *query;
        Values expected;
    } cases[] = {{5, "Manuals", kCategories, {"Sample book"}}, {13, "Guide", kColoring, {"By audience", "Drafts"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        emu::clearAlerts();
        Values after;
        // The failure is armed inside the open dialog just before the button, so the next
        // FdkNewElement call belongs to the new item.
        run({pick(11, "Coloring"), inspect([](FdkObjectId) { emu::injectFailure("FdkNewElement", 1, FDK_E_BAD_ARGUMENT); }),
             click(c.button), capture(c.query, after), click(57)},
            {std::string(c.answer)});
        EXPECT_EQ(after, c.expected);
        EXPECT_TRUE(shown("VEXA_MSG_STGS_EDIT_46")) << "the user is told nothing was made";
    }
}

TEST_F(ClassicEditor, TheLastCategoryIsNotDeletedAndANewOneIsChecked) {
    Values before, after;
    // Item 8 tries to delete the only category and gets EDIT_6, without using a prompt answer.
    // Item 5 is then answered three times: the XPath tree's category name (EDIT_8), "CONFIG FILE:
    // x" (EDIT_36), and finally "Manuals", the one that is added.
    run({capture(kCategories, before), click(8), click(5), click(5), click(5), capture(kCategories, after), click(57)},
        {std::string("Sample book (XPath)"), std::string("CONFIG FILE: x"), std::string("Manuals")});
    EXPECT_EQ(before, (Values{"Sample book"}));
    EXPECT_TRUE(shown("VEXA_MSG_STGS_EDIT_6"));
    EXPECT_TRUE(shown("VEXA_MSG_STGS_EDIT_8")) << "new names are checked against both trees";
    EXPECT_TRUE(shown("VEXA_MSG_STGS_EDIT_36"));
    EXPECT_EQ(after, (Values{"Sample book", "Manuals"}));
}

// A category's name is kept as typed, blanks too; the other names are trimmed first, so one of
// blanks is an empty answer and adds nothing.
TEST_F(ClassicEditor, ACategoryOfBlanksIsKeptAsTypedASchemeOfBlanksIsNone) {
    Values categories, shownCategory, schemes;
    // Item 5 adds a category named with three blanks. Item 13 is then answered with two blanks,
    // which trim to nothing, so no scheme and no alert follow.
    run({click(5), capture(kCategories, categories),
         inspect([&](FdkObjectId dlg) {
             char *t = qf_GetItemText(dlg, 3, "");
             shownCategory = {t};
             qf_StrFree(&t);
         }),
         click(13),
         capture("//SchemeCategories/SchemeCategory[2]/*/Scheme/SchemeSettings/Name", schemes), click(57)},
        {std::string("   "), std::string("  ")});
    EXPECT_EQ(categories, (Values{"Sample book", "   "}));
    EXPECT_EQ(shownCategory, (Values{"   "}));
    EXPECT_EQ(schemes, Values{});
    EXPECT_EQ(emu::alerts().size(), 0u);
}

// A category is found by its name, of which the comparison reads xpath_textReadLimit characters:
// a name of that length is made, picked, renamed and deleted like any other; a longer one is
// refused where it is typed (new, copy and rename), with a message, and nothing changes.
TEST_F(ClassicEditor, ACategoryNameAsLongAsTheComparisonReadsWorksALongerOneIsRefused) {
    // With extra 0 the name has xpath_textReadLimit characters: a first "ü" followed by limit - 1
    // fill characters. With extra 1 it has one more.
    auto name = [](char fill, int extra) { return std::string("ü") + std::string(xpath_textReadLimit - 1 + extra, fill); };
    const std::string longest = name('a', 0), renamed = name('b', 0), tooLong = name('c', 1);
    Values made, picked, afterRename, afterDelete;
    std::string shownCategory;
    emu::answerAlerts({true}); // the deletion confirmed
    // Item 5 adds the longest name. Picking "Sample book" and then that name again from pop-up 4
    // makes the editor find the category by its name.
    run({click(5), capture(kCategories, made), pick(4, "Sample book"), pick(4, longest),
         inspect([&](FdkObjectId dlg) {
             char *text = qf_GetItemText(dlg, 3, "");
             shownCategory = text;
             qf_StrFree(&text);
         }),
         capture(kCategories, picked),
         click(7), capture(kCategories, afterRename), pick(4, renamed), click(8), capture(kCategories, afterDelete), click(57)},
        {longest, renamed});
    EXPECT_EQ(made, (Values{"Sample book", longest}));
    EXPECT_EQ(shownCategory, longest) << "picked from the pop-up";
    EXPECT_EQ(picked, made);
    EXPECT_EQ(afterRename, (Values{"Sample book", renamed}));
    EXPECT_EQ(afterDelete, (Values{"Sample book"}));
    EXPECT_FALSE(shown("VEXA_MSG_STGS_EDIT_41"));

    struct Case {
        const char *what;
        int button;
    } cases[] = {{"new", 5}, {"copy", 6}, {"rename", 7}};
    // Each button's prompt gets the too-long name in a fresh run, and the capture must show only
    // "Sample book".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        emu::clearAlerts();
        Values after;
        run({click(c.button), capture(kCategories, after), click(57)}, {tooLong});
        EXPECT_EQ(after, (Values{"Sample book"}));
        EXPECT_TRUE(shown("VEXA_MSG_STGS_EDIT_41"));
    }
}

TEST_F(ClassicEditor, OkSavesMasterAndLocalCopyAndCancelSavesNothing) {
    // The first run adds a rule and then cancels, so the master file must not hold "3  Blue".
    run({pick(11, "Coloring"), click(38), click(57)}, {std::string("Blue")});
    EXPECT_EQ(docs::readFile(master).find("3  Blue"), std::string::npos) << "Cancel";
    // Item 56 is OK: the added third rule, "3  Blue", must reach both the master and the local
    // copy.
    run({pick(11, "Coloring"), click(38), click(56)}, {std::string("Blue")});
    EXPECT_NE(docs::readFile(master).find("3  Blue"), std::string::npos);
    EXPECT_NE(docs::readFile(local).find("3  Blue"), std::string::npos);
    // After OK the editor gives up its dialog and its document, and no document stays open.
    EXPECT_EQ(vexa_mainSettingsDoc, 0u);
    EXPECT_EQ(vexa_classicEditorDialog, 0u);
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_FIRST_OPEN_DOC), 0) << "the settings document is closed";
}

TEST_F(ClassicEditor, AFailedMasterSaveKeepsTheEditorAndItsChanges) {
    Values held;
    // The first OK meets a failing save. The editor stays open with its changes, so the capture
    // and the second OK run in the same dialog.
    run({pick(11, "Coloring"), click(38),
         inspect([](FdkObjectId) { emu::injectFailure("FdkSave", 1, FDK_E_BAD_ARGUMENT); }), click(56),
         capture(kAudienceRules, held), click(56)},
        {std::string("Blue")});
    EXPECT_TRUE(shown("VEXA_MSG_STGS_EDIT_38"));
    EXPECT_EQ(held, (Values{"1  Red", "2  Blue", "3  Blue"})) << "still held after the failed save";
    EXPECT_NE(docs::readFile(master).find("3  Blue"), std::string::npos) << "saved by the second OK";
    EXPECT_NE(docs::readFile(local).find("3  Blue"), std::string::npos);
}

TEST_F(ClassicEditor, AReadOnlyMasterOpensTheEditorWithoutOk) {
    // chmod gets the master path with backslashes turned into forward slashes. The mode is set
    // back to 0644 right after the run.
    std::string native = master;
    for (char &c : native)
        if (c == '\\')
            c = '/';
    ASSERT_EQ(::chmod(native.c_str(), 0444), 0) << native;
    int okSensitive = -1;
    // The OK item's sensitivity is read as the dialog opens; 0 means greyed.
    run({inspect([&](FdkObjectId dlg) { okSensitive = FdkGetInt(0, FdkGetDialogItemId(dlg, 56), FDK_P_ITEM_SENSITIVE); }),
         click(57)});
    ::chmod(native.c_str(), 0644);
    EXPECT_TRUE(shown("VEXA_MSG_GEN_35"));
    EXPECT_NE(emu::alerts().front().text.find(master), std::string::npos) << "the message names the master";
    EXPECT_EQ(okSensitive, 0);
}

TEST_F(ClassicEditor, PrepareOnlyLeavesTheDialogButHoldsNothing) {
    // Argument 1 only prepares the dialog: no document is held or opened, and its lists stay
    // empty.
    vexa_OpenClassicSchemeEditor(1);
    FdkObjectId dlg = vexa_classicEditorDialog;
    ASSERT_NE(dlg, 0u);
    EXPECT_EQ(vexa_mainSettingsDoc, 0u);
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_FIRST_OPEN_DOC), 0);
    char *label = FdkGetString(0, FdkGetDialogItemId(dlg, 1), FDK_P_LABEL);
    EXPECT_STREQ(label, "Category:");
    FdkFreeString(label);
    EXPECT_EQ(entries(dlg, 12), Values{}) << "prepared, not filled from the document";
    vexa_classicEditorDialog = qf_CloseDialog(dlg);
    // Another settings editor open: the editor does not open.
    vexa_xpathEditorDialog = 1;
    // A nonzero vexa_xpathEditorDialog counts as an open editor, so this call refuses with a
    // message.
    vexa_OpenClassicSchemeEditor(0);
    // Reset before the checks so the value does not reach later tests.
    vexa_xpathEditorDialog = 0;
    EXPECT_EQ(vexa_classicEditorDialog, 0u);
    ASSERT_FALSE(emu::alerts().empty());
    EXPECT_NE(emu::alerts().back().text.find("Only one main settings editor may be open"), std::string::npos);
}

} // namespace
