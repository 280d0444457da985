// The XPath scheme editor and the expression tester run as the user does (scripted dialog events
// and prompts) on a copy of the shipped main settings document: the expression histories, the
// prompt answers that are no expression, the syntax check, rules with their options, and stepping
// through the tester's matches.
#include <optional>
#include <string>
#include <vector>

#include "doclib/qf_open_save.h"
#include "doclib/qf_ranges.h"
#include "editor_test.h"

namespace {

using namespace emu::act;

// Drives the XPath scheme editor and its tester through scripted dialog runs. Each test queues
// actions for the editor's dialog, and for the tester's or the prompts' dialogs where needed, then
// opens the editor, so every scripted step runs while the editor is open. Captures, list reads and
// alerts are taken during the run and compared afterwards, sometimes with the master file as it
// was saved. The fixture fixes the history limit and the tester's first-use flag before each test.
// Afterwards it frees the histories, the colour list and the tester matches and zeroes both dialog
// handles, so nothing carries into the next test.
const char *const kBeginnerExpressions =
    "//SchemeCategories_XPath/SchemeCategory/FilterSchemes/Scheme[1]/XPathExpressions/XPathExpression";
const char *const kReviewRules = "//SchemeCategories_XPath/SchemeCategory/ColoringSchemes/Scheme[1]/Rule/RuleSettings/Name";
const char *const kSecondRuleExpressions =
    "//SchemeCategories_XPath/SchemeCategory/ColoringSchemes/Scheme[1]/Rule[2]/XPathExpressions/XPathExpression";
const char *const kNewRule = "//SchemeCategories_XPath/SchemeCategory/ColoringSchemes/Scheme[1]/Rule[4]/RuleSettings/*";

// Copies the len strings of val into a Values; the FdkStrings stays owned by the caller, which
// frees it with qf_StrListFree as the tests do.
Values toValues(const FdkStrings &l) { return Values(l.val, l.val + l.len); }

class XPathEditor : public EditorTest {
protected:
    // Every test starts with the same history limit and with the tester marked unused, whatever an
    // earlier test left in these globals.
    void SetUp() override {
        EditorTest::SetUp();
        vexa_xpathHistoryMaxLength = 50;
        vexa_testerFirstUse = 1;
    }
    // The globals are freed and the handles zeroed before the base TearDown, so no list or dialog
    // handle from this test reaches the next.
    void TearDown() override {
        qf_StrListFree(&vexa_parsableHistory);
        qf_StrListFree(&vexa_unparsableHistory);
        qf_StrListFree(&vexa_editorColors);
        qf_IntListFree(&vexa_testerMatches);
        vexa_xpathEditorDialog = 0;
        vexa_testerDialog = 0;
        EditorTest::TearDown();
    }
    // Runs command 22 with the editor's actions; each answer fills one prompt.
    static void run(std::vector<emu::DialogAction> actions, const std::vector<std::string> &answers = {}) {
        // The editor's script is queued first, then one drop-down script per answer in order, so
        // the n-th prompt the editor opens takes the n-th answer.
        emu::scriptDialog(8, std::move(actions));
        for (const auto &a : answers)
            emu::scriptDialog(QF_DLG_DROP_DOWN, {setText(3, a), click(4)});
        // Argument 0 opens the editor for use, unlike the 1 of the prepare-only test, so the whole
        // script runs before this call returns.
        vexa_OpenXPathSchemeEditor(0);
    }
};

// The history keeps the newest entry first and one more entry than the maximum. With max 0, two
// entries leave only /b. With max 1, three leave /c and /b. Entering /a again moves it to the
// front instead of adding a repeat, so /a, /b, /a gives two entries. Sixty numbered entries with
// max 50 leave 51, starting with /e60.
TEST_F(XPathEditor, HistoryPutsTheLatestFirstWithoutRepeatsUpToTheMaximumPlusOne) {
    auto numbered = [](int n) {
        Values v;
        for (int i = 1; i <= n; i++)
            v.push_back("/e" + std::to_string(i));
        return v;
    };
    // length is the entry count expected afterwards, and front holds only as many leading entries
    // as the case checks.
    struct Case {
        int max;
        Values entered;
        size_t length;
        Values front; // the first entries afterwards
    } cases[] = {
        {0, {"/a", "/b"}, 1, {"/b"}},
        {1, {"/a", "/b", "/c"}, 2, {"/c", "/b"}},
        {50, {"/a", "/b", "/a"}, 2, {"/a", "/b"}},
        {50, numbered(60), 51, {"/e60", "/e59"}},
        {200, numbered(205), 201, {"/e205", "/e204"}},
    };
    for (const Case &c : cases) {
        vexa_xpathHistoryMaxLength = c.max;
        // Freeing the history per case makes each case start empty while only the maximum changes.
        qf_StrListFree(&vexa_parsableHistory);
        for (const std::string &e : c.entered)
            vexa_AddToExpressionHistory(e.c_str(), 0);
        Values got = toValues(vexa_parsableHistory);
        EXPECT_EQ(got.size(), c.length) << "max " << c.max;
        // Only the first min(size, front size) entries are compared, so a history that is too
        // short fails on the length check instead of reading past its end.
        EXPECT_EQ(Values(got.begin(), got.begin() + static_cast<long>(std::min(got.size(), c.front.size()))), c.front)
            << "max " << c.max;
        // Every entered expression starts with a slash and is added directly, so nothing may reach
        // the unparsable history.
        EXPECT_EQ(vexa_unparsableHistory.len, 0u);
    }
}

// Six clicks on 44 each open a prompt fed from the six answers. Afterwards the scheme holds only
// its own expression plus the trimmed //Item. Para and //Para[ each show their own message and
// land in the unparsable history, newest first.
TEST_F(XPathEditor, OnlyAnExpressionThatParsesIsStoredAndTheRestIsOfferedAgain) {
    Values stored;
    run({click(44), click(44), click(44), click(44), click(44), click(44), capture(kBeginnerExpressions, stored),
         click(51)},
        {" ", " vvv   PARSABLE HISTORY   vvv", "//Para[@x='vvv']", "Para", "//Para[", "  //Item  "});
    // The blank padding around //Item is trimmed before it is stored.
    EXPECT_EQ(stored, (Values{"//*[not(@audience) or @audience='' or @audience='beginner']", "//Item"}));
    EXPECT_TRUE(shown("VEXA_MSG_STGS_EDIT_23")) << "no initial slash";
    EXPECT_TRUE(shown("VEXA_MSG_STGS_EDIT_24")) << "does not parse";
    EXPECT_EQ(toValues(vexa_unparsableHistory), (Values{"//Para[", "Para"}));
    EXPECT_EQ(toValues(vexa_parsableHistory).front(), "//Item");
}

// The prompt is read and then closed with 5, so no answer is given and the editor only shows its
// list.
TEST_F(XPathEditor, ThePromptOffersTheListThenBothHistoryBlocks) {
    // Seeds the unparsable history so its block has an entry to list after its header.
    qf_StrListAppend(&vexa_unparsableHistory, "//bad[");
    Values choices;
    emu::scriptDialog(8, {click(44), click(51)});
    emu::scriptDialog(QF_DLG_DROP_DOWN, {inspect([&](FdkObjectId dlg) {
                                             FdkStrings l = qf_GetPopupLabels(dlg, 3, "");
                                             choices = toValues(l);
                                             qf_StrListFree(&l);
                                         }),
                                         click(5)});
    vexa_OpenXPathSchemeEditor(0);
    // The order is the scheme's current expression, then a blank line and the parsable header with
    // that history, then a blank line and the unparsable header with the seeded entry.
    EXPECT_EQ(choices, (Values{"//*[not(@audience) or @audience='' or @audience='beginner']", " ", " vvv   PARSABLE HISTORY   vvv",
                               "//Section[@status='draft']", "//*[@audience='beginner']", " ",
                               " vvv   UNPARSABLE HISTORY   vvv", "//bad["}));
}

TEST_F(XPathEditor, ANewItemTheHostRefusesIsReportedAndChangesNothing) {
    // New rule (25) and new expression (44): the host refuses the first element of the new item.
    struct Case {
        std::vector<emu::DialogAction> before;
        int button;
        const char *answer;
        const char *query;
        Values expected;
    } cases[] = {{{pick(11, "Coloring")}, 25, "Green", kReviewRules, {"Red", "Blue", "Blue"}},
                 {{}, 44, "//Item", kBeginnerExpressions, {"//*[not(@audience) or @audience='' or @audience='beginner']"}}};
    // Each case runs a fresh editor and clears the alerts first, so shown() only sees messages
    // from this case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        emu::clearAlerts();
        Values after;
        std::vector<emu::DialogAction> actions = c.before;
        // The failure is armed from inside the script, just before the button, so whatever the
        // editor does on opening runs normally.
        actions.push_back(inspect([](FdkObjectId) { emu::injectFailure("FdkNewElement", 1, FDK_E_BAD_ARGUMENT); }));
        actions.push_back(click(c.button));
        actions.push_back(capture(c.query, after));
        actions.push_back(click(51));
        run(actions, {c.answer});
        // Nothing was added: the three rule names, or the single expression, are unchanged.
        EXPECT_EQ(after, c.expected);
        EXPECT_TRUE(shown("VEXA_MSG_STGS_EDIT_46")) << "the user is told nothing was made";
    }
}

// Picking row 3 selects the new fourth rule, whose label starts with the one-based 4. Button 26
// copies the rule, which lands last. Button 27 deletes the selected copy after a confirmation.
TEST_F(XPathEditor, RulesKeepTheirColourStyleAndBackground) {
    Values settings, entries, names, afterDelete;
    // The single yes answers the delete's confirmation, so the copy is removed.
    emu::answerAlerts({true});
    run({pick(11, "Coloring"), click(25), pick(24, 3), pick(36, "Underline"), pick(39, "Blue"),
         inspect([&](FdkObjectId dlg) {
             FdkStrings l = qf_GetListLabels(dlg, 24, "");
             entries = toValues(l);
             qf_StrListFree(&l);
         }),
         capture(kNewRule, settings), click(26), capture(kReviewRules, names), click(27),
         capture(kReviewRules, afterDelete), click(51)},
        {"Green"});
    ASSERT_EQ(entries.size(), 4u);
    // The row label joins the number, colour, style name and background with " :: ".
    EXPECT_EQ(entries[3], "4  Green :: Underline :: Blue");
    EXPECT_EQ(settings, (Values{"Green", "3", "False", "False", "Blue"}))
        << "colour, style code, match all, override, background";
    EXPECT_EQ(names, (Values{"Red", "Blue", "Blue", "Green", "Green"})) << "the copy comes last";
    EXPECT_EQ(afterDelete, (Values{"Red", "Blue", "Blue", "Green"})) << "the copy, deleted again";
    EXPECT_TRUE(shown("VEXA_MSG_STGS_EDIT_7")) << "the delete asks first";
}

// A rule named <from EDD> keeps that name when Overline is picked, and is stored with style code 1
// and background None.
TEST_F(XPathEditor, ANewRuleFromEddKeepsItsColourWhenItsStyleChanges) {
    Values settings;
    run({pick(11, "Coloring"), click(25), pick(24, 3), pick(36, "Overline"), capture(kNewRule, settings),
         click(51)},
        {"<from EDD>"});
    EXPECT_EQ(settings, (Values{"<from EDD>", "1", "False", "False", "None"}));
}

// A rename to a classic category's name, or to a name starting with CONFIG FILE:, is refused with
// its own message. Blanks around a name are trimmed, and no alert is shown.
TEST_F(XPathEditor, CategoriesAreRenamedUnderTheRulesOfBothTreesAndTheLastIsKept) {
    const char *kXPathCategories = "//SchemeCategories_XPath/SchemeCategory/CategorySettings/Name";
    struct Case {
        const char *answer;
        Values expected;
        const char *message; // or null: none shown
    } cases[] = {
        {"Sample book", {"Sample book (XPath)"}, "VEXA_MSG_STGS_EDIT_8"}, // a classic category's name
        {"CONFIG FILE: mine", {"Sample book (XPath)"}, "VEXA_MSG_STGS_EDIT_36"},
        {"  Manuals ", {"Manuals"}, nullptr},
    };
    // Each run captures the name inside the dialog and closes with 51. The expectations show every
    // run starting again from Sample book (XPath).
    for (const Case &c : cases) {
        emu::clearAlerts();
        Values got;
        run({click(6), capture(kXPathCategories, got), click(51)}, {c.answer});
        EXPECT_EQ(got, c.expected) << c.answer;
        if (c.message)
            EXPECT_TRUE(shown(c.message)) << c.answer;
        else
            EXPECT_TRUE(emu::alerts().empty()) << c.answer;
    }
    emu::clearAlerts();
    Values left;
    // Deleting the only XPath category is refused with a message, and the category stays.
    run({click(8), capture(kXPathCategories, left), click(51)});
    EXPECT_EQ(left, (Values{"Sample book (XPath)"}));
    EXPECT_TRUE(shown("VEXA_MSG_STGS_EDIT_6")) << "the last category stays";
}

// The inspect step empties the selected rule's name in the document and refreshes the editor, so
// the colour field shows <no color>. The later style change must then leave the stored name empty.
TEST_F(XPathEditor, ARuleShownWithoutColourKeepsItWhenItsStyleChanges) {
    Values settings;
    std::string shownColor;
    run({pick(11, "Coloring"), pick(24, 1), inspect([&](FdkObjectId dlg) {
             FdkObjectId rule = vexa_GetSelectionElement(VEXA_ITEM_RULE, VEXA_TREE_XPATH);
             FdkObjectId name = vexa_GetItemNameElement(vexa_mainSettingsDoc, rule, VEXA_ITEM_RULE);
             qf_SetElementText(vexa_mainSettingsDoc, name, "", QF_LOC_CONTENT);
             vexa_RefreshXPathSchemeEditor(666, 666, 666);
             char *text = qf_GetItemText(dlg, 31, "");
             shownColor = text;
             qf_StrFree(&text);
         }),
         pick(36, "Strikethrough"),
         capture("//SchemeCategories_XPath/SchemeCategory/ColoringSchemes/Scheme[1]/Rule[2]/RuleSettings/*", settings),
         click(51)});
    EXPECT_EQ(shownColor, "<no color>");
    EXPECT_EQ(settings, (Values{"", "2", "0", "0", "None"})) << "the placeholder is never stored";
}

// A 1200-character expression replaces the history's last entry in the shipped text. OK (50) then
// saves and closes, releasing the settings document.
TEST_F(XPathEditor, ALongHistoryEntryIsSavedWhole) {
    std::string longExpression = "//Para[@note='" + std::string(1200, 'x') + "']";
    const std::string tail = "\" />\n          </text>\n        </element>\n      </element>\n    </element>\n  </flow>";
    // The replacement keeps the markup after the entry, so only the entry changes; if the
    // fixture's text differs, nothing is replaced and the ASSERT below stops the test.
    std::string text = replaced(shippedText(), "t=\"//*[@audience='beginner']" + tail, "t=\"" + longExpression + tail);
    ASSERT_NE(text.find(longExpression), std::string::npos) << "the history's last entry in the fixture";
    docs::writeFile(master, text);
    run({click(50)});
    EXPECT_EQ(vexa_mainSettingsDoc, 0u);
    std::string saved = docs::readFile(master);
    EXPECT_NE(saved.find("t=\"" + longExpression + "\""), std::string::npos) << "not cut at 1000 characters";
}

// Argument 1 builds the dialog and sets its handle but keeps no settings document open. The test
// closes each dialog itself, storing qf_CloseDialog's result back in the handle.
TEST_F(XPathEditor, PrepareOnlyLeavesTheDialogAndReleasesTheSettings) {
    vexa_OpenXPathSchemeEditor(1);
    EXPECT_NE(vexa_xpathEditorDialog, 0u);
    EXPECT_EQ(vexa_mainSettingsDoc, 0u) << "the settings document is not held";
    vexa_xpathEditorDialog = qf_CloseDialog(vexa_xpathEditorDialog);
    vexa_OpenExpressionTester(1);
    EXPECT_NE(vexa_testerDialog, 0u);
    vexa_testerDialog = qf_CloseDialog(vexa_testerDialog);
}

TEST_F(XPathEditor, DoesNotOpenBesideAnotherSettingsEditor) {
    // Each other editor's handle is nonzero only for the one open call and reset right after, so
    // the fixture's TearDown finds it zero again.
    for (FdkObjectId *other : {&vexa_classicEditorDialog, &vexa_attributeLibraryDialog}) {
        emu::clearAlerts();
        *other = 1;
        vexa_OpenXPathSchemeEditor(0);
        *other = 0;
        EXPECT_EQ(vexa_xpathEditorDialog, 0u);
        EXPECT_EQ(vexa_mainSettingsDoc, 0u) << "the settings document is not held";
        // Exactly one alert is expected, and it must carry the one-editor text.
        ASSERT_EQ(emu::alerts().size(), 1u);
        EXPECT_NE(emu::alerts()[0].text.find("Only one main settings editor may be open"), std::string::npos);
    }
}

// The editor opens the tester with 47 on the second rule. The second script runs in that tester,
// where the double-click opens the prompt answered with //Item. The editor's capture afterwards
// sees //Item added to that rule, and the tester's list shows it too.
TEST_F(XPathEditor, ADoubleClickInTheTesterEditsTheExpressionInTheEditor) {
    FdkObjectId doc = qf_OpenDoc(shippedPath("samples/Install.fm").c_str(), 0, 0, 1, 1, 0, 1);
    ASSERT_NE(doc, 0u);
    Values entries, stored;
    emu::scriptDialog(8, {pick(11, "Coloring"), pick(24, 1), click(47), capture(kSecondRuleExpressions, stored),
                          click(51)});
    emu::scriptDialog(9, {doubleClick(5, 2), inspect([&](FdkObjectId dlg) {
                              FdkStrings l = qf_GetListLabels(dlg, 5, "");
                              entries = toValues(l);
                              qf_StrListFree(&l);
                          }),
                          click(11)});
    emu::scriptDialog(QF_DLG_DROP_DOWN, {setText(3, "//Item"), click(4)});
    vexa_OpenXPathSchemeEditor(0);
    EXPECT_EQ(entries, (Values{"(test all)", "//*[@audience='expert']", "//Item"}));
    EXPECT_EQ(stored, (Values{"//*[@audience='expert']", "//Item"}));
}

// The first OK meets the injected save failure and shows a message. The second OK saves, and the
// file still holds the history entry added in this run next to one from the shipped history.
TEST_F(XPathEditor, AFailedSaveKeepsTheHistoryForTheNextOk) {
    run({click(44), inspect([](FdkObjectId) { emu::injectFailure("FdkSave", 1, FDK_E_BAD_ARGUMENT); }), click(50),
         click(50)},
        {"//Item"});
    EXPECT_TRUE(shown("VEXA_MSG_STGS_EDIT_38"));
    std::string saved = docs::readFile(master);
    // rfind picks the last XPathHistory tag, and both searches start from there.
    size_t history = saved.rfind("tag=\"XPathHistory\"");
    ASSERT_NE(history, std::string::npos);
    EXPECT_NE(saved.find("t=\"//Item\"", history), std::string::npos) << "the history of the second OK";
    EXPECT_NE(saved.find("t=\"//Section[@status='draft']\"", history), std::string::npos);
}

TEST_F(XPathEditor, SteppingThroughTheTesterMatches) {
    FdkObjectId doc = qf_OpenDoc(shippedPath("samples/Install.fm").c_str(), 0, 0, 1, 1, 0, 1);
    ASSERT_NE(doc, 0u);
    FdkInts all = xpath_FindAll(doc, 0, "//*", 0, nullptr, 0);
    ASSERT_GE(all.len, 5u);
    struct Case {
        int count, index;
        const char *typed;
        int button;      // 7 previous, 8 next
        int newIndex;
        bool back, next; // "<<" and ">>" sensitive afterwards
    } cases[] = {
        {5, 0, "1", 8, 1, true, true},   {5, 3, "4", 8, 4, true, false}, {5, 2, "0", 8, 0, true, true},
        {5, 2, "9", 8, 4, true, false},  {5, 2, "9", 7, 2, true, true}, {5, 1, "2", 7, 0, false, true},
        {5, 3, "2", 7, 1, true, true},   {5, 2, "-4", 8, 3, true, true}, {1, 0, "1", 8, 0, true, false},
    };
    std::vector<std::string> got;
    emu::scriptDialog(8, {click(47), click(51)});
    emu::scriptDialog(9, {inspect([&](FdkObjectId dlg) {
                              for (const Case &c : cases) {
                                  qf_IntListFree(&vexa_testerMatches);
                                  for (int i = 0; i < c.count; i++)
                                      qf_IntListPush(&vexa_testerMatches, all.val[i]);
                                  vexa_testerMatchIndex = c.index;
                                  // Both buttons are enabled before each step, so the sensitivity
                                  // read afterwards comes from that step alone.
                                  qf_EnableItem(dlg, 7);
                                  qf_EnableItem(dlg, 8);
                                  qf_SetItemText(dlg, 9, c.typed, "");
                                  if (c.button == 8)
                                      vexa_TesterNextMatch();
                                  else
                                      vexa_TesterPreviousMatch();
                                  char *number = qf_GetItemText(dlg, 9, "");
                                  got.push_back(std::to_string(vexa_testerMatchIndex) + " " +
                                                (qf_IsItemEnabled(dlg, 7) ? "<<" : "--") +
                                                (qf_IsItemEnabled(dlg, 8) ? ">>" : "--") + " " + number);
                                  qf_StrFree(&number);
                              }
                          }),
                          click(11)});
    vexa_OpenXPathSchemeEditor(0);
    // The ids are freed only after the editor run, since the cases push them into the match list
    // during it.
    FdkFreeInts(&all);
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); i++) {
        const Case &c = cases[i];
        std::string want = std::to_string(c.newIndex) + " " + (c.back ? "<<" : "--") + (c.next ? ">>" : "--") + " " +
                           std::to_string(c.newIndex + 1);
        EXPECT_EQ(got[i], want) << "count " << c.count << " index " << c.index << " typed " << c.typed << " button "
                                << c.button;
    }
    // Opening the tester with the flag at 1 shows its explanation once and clears the flag.
    EXPECT_EQ(vexa_testerFirstUse, 0);
    EXPECT_TRUE(shown("VEXA_MSG_STGS_EDIT_25")) << "the first use explains the tester";
}

} // namespace
