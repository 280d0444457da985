// Host utilities: formats applied to text, tables, rows and cells by position, title and
// selection, element settings, names, window placement, small lookups and developer operations.
#include <cstring>

#include "doclib/qf_dev_tools.h"
#include "doclib/qf_host_utils.h"
#include "doclib/qf_table_parts.h"
#include "foundation/qf_dialogs.h"
#include "host/emu/emu_docs_control.h"
#include "tables_fixture.h"

namespace {

// Reuses TablesTest for doc, the colors and plain tables, and its paragraph, row and cell helpers.
class HostUtils : public TablesTest {};

// A property the fixture's "Heading1" paragraph format carries (stored as given).
constexpr int kSpaceAbove = 725;

TEST_F(HostUtils, FormatsAppliedAsPropertiesSurviveSaveAndReload) {
    FdkObjectId intro = pgfWithText("Intro text");
    ASSERT_NE(intro, 0u);
    // Both formats exist in the fixture, so each application reports 1.
    EXPECT_EQ(qf_ApplyCharFormat(doc, intro, "Alert"), 1);
    EXPECT_EQ(qf_ApplyPgfFormat(doc, intro, "Heading1"), 1);
    // Missing format, paragraph or document: nothing changes.
    EXPECT_EQ(qf_ApplyCharFormat(doc, intro, "Nope"), 0);
    EXPECT_EQ(qf_ApplyCharFormat(doc, 0, "Alert"), 0);
    EXPECT_EQ(qf_ApplyPgfFormat(0, intro, "Heading1"), 0);
    EXPECT_EQ(qf_ApplyPgfFormat(doc, intro, "Nope"), 0);

    // Save and reopen. doc is reassigned so TearDown closes the reopened document.
    std::string path = docs::tempFolder() + "\\applied.fm";
    ASSERT_NE(docs::save(doc, path), 0u);
    FdkClose(doc, 1);
    doc = docs::open(path);
    // The paragraph is found again because ids from the closed document no longer apply.
    intro = pgfWithText("Intro text");
    EXPECT_EQ(str(FdkGetString(doc, intro, FDK_P_NAME)), "Heading1");
    FdkPropVals props = FdkGetProps(doc, intro);
    // The index is asserted non-negative before it is used to read props.val.
    int bar = FdkGetPropIndex(&props, kSpaceAbove);
    ASSERT_GE(bar, 0);
    EXPECT_EQ(props.val[bar].propVal.u.ival, 1);
    FdkFreePropVals(&props);
    FdkTextLoc at{intro, 2};
    // Offset 2 lies inside the text given the "Alert" character format, which sets strike to 1 and
    // underline to 2.
    FdkPropVal strike = FdkGetTextPropVal(doc, &at, FDK_TP_STRIKE);
    FdkPropVal underline = FdkGetTextPropVal(doc, &at, FDK_TP_UNDERLINE);
    EXPECT_EQ(strike.propVal.u.ival, 1);
    EXPECT_EQ(underline.propVal.u.ival, 2);
    FdkFreePropVal(&strike);
    FdkFreePropVal(&underline);
    EXPECT_NE(emu::documentFileText(doc).find("char-format=\"Alert\""), std::string::npos);

    // Resetting clears the overrides and applies the paragraph's own format again.
    qf_ResetPgfFormatting(doc, intro, 0, -1);
    strike = FdkGetTextPropVal(doc, &at, FDK_TP_STRIKE);
    EXPECT_EQ(strike.propVal.u.ival, 0);
    FdkFreePropVal(&strike);
}

TEST_F(HostUtils, TablesRowsAndCellsByTitlePositionAndType) {
    // Titles: the first 100 bytes of the first title paragraph; an untitled table has none.
    EXPECT_EQ(qf_FindTable(doc, "colors", "", 0), colors);
    EXPECT_EQ(qf_FindTable(doc, "colors", "", 1), 0u);
    EXPECT_EQ(qf_FindTable(doc, "", "plain", 0), plain);
    EXPECT_EQ(qf_FindTable(doc, "Colors", "Plain", 1), 0u);
    EXPECT_EQ(qf_FindTable(doc, "", "", 0), 0u);
    // Only the "Scheme" table has a title; the "Plain" format's table yields none.
    EXPECT_EQ(strings(qf_GetTableTitlesByFormat(doc, "Scheme", 1)), std::vector<std::string>{"Colors"});
    EXPECT_TRUE(strings(qf_GetTableTitlesByFormat(doc, "Plain", 1)).empty());

    // A long title is compared by its first 100 bytes, cut before a character that would not fit.
    std::string prefix(99, 'x');
    FdkObjectId title = FdkGetId(doc, colors, FDK_P_TABLE_TITLE_PGF);
    // The title is 99 bytes of 'x' followed by a two-byte character. That character would end at
    // byte 101, so the 100-byte cut stops at 99 bytes, and only the bare prefix matches.
    ASSERT_EQ(qf_ReplaceParagraphText(doc, title, (prefix + "\xc3\xa9 and more").c_str(), 0), 1);
    EXPECT_EQ(qf_FindTable(doc, prefix.c_str(), "", 1), colors);
    EXPECT_EQ(qf_FindTable(doc, (prefix + "\xc3\xa9").c_str(), "", 1), 0u);
    EXPECT_EQ(strings(qf_GetTableTitlesByFormat(doc, "Scheme", 1)), std::vector<std::string>{prefix});

    std::vector<FdkObjectId> r = rows(colors); // heading, body, body, footing
    ASSERT_EQ(r.size(), 4u);
    // A type of -1 numbers a row among all rows, and other types number it among rows of that
    // type. The heading is row 1 overall and heading 1; r[2] is body row 2 and row 3 overall; the
    // footing is footing 1. A row that is not of the asked type gives 0.
    struct Case {
        FdkObjectId row;
        int type, number;
    } cases[] = {{r[0], -1, 1}, {r[0], 0, 1}, {r[0], 1, 0}, {r[2], 1, 2}, {r[2], -1, 3}, {r[3], 2, 1}, {r[3], 1, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(qf_GetRowNumber(doc, c.row, c.type), c.number) << c.type;
    EXPECT_EQ(qf_GetRowNumber(doc, 0, -1), 0);

    // A cell passed instead of a row gives the last cell of that cell's row. A cell passed in the
    // row argument gives 0.
    EXPECT_EQ(qf_GetLastCellOfRow(doc, r[1], 0), cell(r[1], 2));
    EXPECT_EQ(qf_GetLastCellOfRow(doc, 0, cell(rows(plain)[0], 1)), cell(rows(plain)[0], 3));
    EXPECT_EQ(qf_GetLastCellOfRow(doc, cell(r[1], 1), 0), 0u); // a cell given as the row
    EXPECT_EQ(qf_GetLastCellOfRow(doc, 0, 0), 0u);

    // The table part of a paragraph in a cell, and of one outside every table.
    FdkObjectId third = FdkGetId(doc, FdkGetId(doc, cell(r[2], 2), FDK_P_FRAME_FIRST_PGF), FDK_P_PGF_NEXT);
    // The selector "'" yields the enclosing cell, "&" the row and "$" the table. A paragraph
    // outside every table yields 0.
    EXPECT_EQ(qf_GetTablePartOf(doc, third, "'"), cell(r[2], 2));
    EXPECT_EQ(qf_GetTablePartOf(doc, third, "&"), r[2]);
    EXPECT_EQ(qf_GetTablePartOf(doc, third, "$"), colors);
    EXPECT_EQ(qf_GetTablePartOf(doc, pgfWithText("Between"), "$"), 0u);
}

TEST_F(HostUtils, CellsOfAScriptedTableSelection) {
    std::vector<FdkObjectId> r = rows(colors);
    // With no table selection the list is empty.
    FdkInts none = qf_GetTableSelectionCells(doc, 0);
    EXPECT_EQ(none.len, 0u);
    // Selecting rows r[1] to r[2] with column arguments 1, 1 yields the cells cell(r[1], 2) and
    // cell(r[2], 2).
    ASSERT_TRUE(emu::selectTableCells(doc, colors, r[1], r[2], 1, 1));
    EXPECT_EQ(FdkGetId(0, doc, FDK_P_DOC_SELECTED_TABLE), colors);
    FdkInts cells = qf_GetTableSelectionCells(doc, 0);
    ASSERT_EQ(cells.len, 2u);
    EXPECT_EQ(static_cast<FdkObjectId>(cells.val[0]), cell(r[1], 2));
    EXPECT_EQ(static_cast<FdkObjectId>(cells.val[1]), cell(r[2], 2));
    qf_IntListFree(&cells);
    // Rows of another table are refused; a text selection ends the cell selection.
    EXPECT_FALSE(emu::selectTableCells(doc, colors, rows(plain)[0], r[2], 0, 0));
    // Setting a text selection clears both the document's selected table and the table's selected
    // rows.
    FdkObjectId pgf = pgfWithText("Between");
    FdkTextRange sel{{pgf, 0}, {pgf, 3}};
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &sel);
    EXPECT_EQ(FdkGetId(0, doc, FDK_P_DOC_SELECTED_TABLE), 0u);
    EXPECT_EQ(FdkGetId(doc, colors, FDK_P_TABLE_FIRST_SELECTED_ROW), 0u);
}

TEST_F(HostUtils, SettingsReadFromElements) {
    char *out = nullptr;
    // The result depends on the setting type: BOOL gives 1, NUMBER gives 42, and FREQUENCY gives 2
    // for "Prompt" and 1 for "Count". TEXT returns 1 and writes "Once" to out. A missing setting
    // returns 0 and writes the error sentinel. "Count" read as BOOL returns 0. LIST ignores out
    // and fills qf_listEditorResult.
    EXPECT_EQ(qf_GetElementSetting(doc, "Setting", "Enabled", &out, QF_SETTING_BOOL), 1);
    EXPECT_EQ(qf_GetElementSetting(doc, "Setting", "Count", &out, QF_SETTING_NUMBER), 42);
    EXPECT_EQ(qf_GetElementSetting(doc, "Setting", "Prompt", &out, QF_SETTING_FREQUENCY), 2);
    EXPECT_EQ(qf_GetElementSetting(doc, "Setting", "Count", &out, QF_SETTING_FREQUENCY), 1);
    EXPECT_EQ(qf_GetElementSetting(doc, "Setting", "Prompt", &out, QF_SETTING_TEXT), 1);
    EXPECT_EQ(str(qf_StrCopy(out)), "Once");
    EXPECT_EQ(qf_GetElementSetting(doc, "Setting", "Missing", &out, QF_SETTING_TEXT), 0);
    EXPECT_EQ(str(qf_StrCopy(out)), QF_ERROR_SENTINEL);
    EXPECT_EQ(qf_GetElementSetting(doc, "Setting", "Count", &out, QF_SETTING_BOOL), 0);
    qf_StrFree(&out);
    EXPECT_EQ(qf_GetElementSetting(doc, "Setting", "Items", nullptr, QF_SETTING_LIST), 1);
    EXPECT_EQ(take(qf_listEditorResult), (std::vector<std::string>{"a", "b"}));

    FdkStrings values{0, nullptr};
    // The values of the "Items" attribute on the "Setting" element. An element without it, or a
    // zero document, returns 0.
    EXPECT_EQ(qf_GetTaggedElementAttrValues(doc, "Setting", "Items", &values), 1);
    EXPECT_EQ(take(values), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(qf_GetTaggedElementAttrValues(doc, "Para", "Items", &values), 0);
    EXPECT_EQ(qf_GetTaggedElementAttrValues(0, "Setting", "Items", &values), 0);
}

TEST_F(HostUtils, NamesOfMonthsDaysAndColours) {
    // Months run 1 to 12 and days 1 to 7, with Sunday as 1. The short form is three letters, and
    // any number outside the range gives the error text.
    struct Case {
        char *(*fn)(int, int);
        int number, shortForm;
        const char *expected;
    } cases[] = {{qf_MonthName, 1, 0, "January"},  {qf_MonthName, 5, 1, "May"},   {qf_MonthName, 9, 1, "Sep"},
                 {qf_MonthName, 12, 0, "December"}, {qf_MonthName, 13, 0, "error, out of range"},
                 {qf_MonthName, 0, 1, "error, out of range"}, {qf_DayName, 1, 0, "Sunday"},
                 {qf_DayName, 7, 1, "Sat"},         {qf_DayName, 8, 0, "error, out of range"}};
    for (const Case &c : cases)
        EXPECT_EQ(str(c.fn(c.number, c.shortForm)), c.expected) << c.number;

    FdkStrings names{0, nullptr};
    EXPECT_EQ(qf_GetColorNames(0, FDK_KIND_COLOR, &names), 8); // the active document's
    EXPECT_EQ(take(names)[2], "Red");
    // Asking for colour names with a paragraph-format kind returns -1.
    EXPECT_EQ(qf_GetColorNames(doc, FDK_KIND_PGF_FORMAT, &names), -1);
}

TEST_F(HostUtils, WindowPlacementAndComponentFlags) {
    // The window moves by 20 from X 100. A last argument of 1 also resizes it to 820 x 580, while
    // 0 moves it back and leaves the height at 580.
    qf_OffsetWindow(doc, 20, 1);
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_WINDOW_X), 120);
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_WINDOW_Y), 70);
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_WINDOW_WIDTH), 820);
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_WINDOW_HEIGHT), 580);
    qf_OffsetWindow(doc, -20, 0);
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_WINDOW_HEIGHT), 580);
    // The document is hidden, and refreshing the window shows it again at X 100.
    FdkSetInt(0, doc, FDK_P_DOC_SHOWN, 0);
    qf_RefreshWindow(doc);
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_SHOWN), 1);
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_WINDOW_X), 100);

    std::string dir = bookFolder();
    FdkObjectId book = docs::open(dir + "\\sample.book");
    FdkObjectId first = FdkGetId(0, book, FDK_P_BOOK_FIRST_COMPONENT);
    FdkObjectId second = FdkGetId(book, first, FDK_P_COMP_NEXT_SIBLING);
    FdkInts list{0, nullptr};
    // Only the listed second component gets the flag. The first stays unselected, and the saved
    // book records selected="1".
    qf_IntListPush(&list, static_cast<int>(second));
    qf_SetFlagOnObjects(book, &list);
    qf_IntListFree(&list);
    EXPECT_EQ(FdkGetInt(book, first, FDK_P_COMP_SELECTED), 0);
    EXPECT_EQ(FdkGetInt(book, second, FDK_P_COMP_SELECTED), 1);
    ASSERT_NE(docs::save(book, dir + "\\again.book"), 0u);
    EXPECT_NE(docs::readFile(dir + "\\again.book").find("selected=\"1\""), std::string::npos);
}

TEST_F(HostUtils, SmallLookups) {
    FdkObjectId intro = pgfWithText("Intro text");
    struct Case {
        int offset;
        const char *expected;
    } cases[] = {{0, "I"}, {6, "t"}, {9, "t"}, {10, "end"}, {-1, ""}};
    // "Intro text" has 10 characters, so offset 10 gives "end" and -1 gives an empty string, as
    // does a zero document.
    for (const Case &c : cases)
        EXPECT_EQ(str(qf_GetCharAt(doc, intro, c.offset)), c.expected) << c.offset;
    EXPECT_EQ(str(qf_GetCharAt(0, intro, 0)), "");

    // The paragraph's frame lies on a body page. The paragraph itself reports its own kind.
    EXPECT_EQ(qf_GetPageKindOf(doc, FdkGetId(doc, intro, FDK_P_PGF_FRAME)), FDK_KIND_BODY_PAGE);
    EXPECT_EQ(qf_GetPageKindOf(doc, intro), FDK_KIND_PGF); // a paragraph climbs neither 774 nor 880

    // A selection inside the intro paragraph belongs to the main flow, and an empty range gives 0.
    FdkTextRange sel{{intro, 1}, {intro, 3}};
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &sel);
    EXPECT_EQ(qf_GetSelectionFlow(doc), FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW));
    FdkTextRange none{};
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &none);
    EXPECT_EQ(qf_GetSelectionFlow(doc), 0u);

    // Traces: "10 - 3 2" is 10 - 3 - 2 = 5, and "2 * 3 4" is 2 × 3 × 4 = 24. "7 / 2" uses integer
    // division to give 3. In "7 / 0 + 5" the division by zero yields 0, and then 0 + 5 = 5. An
    // unknown parameter gives 0.
    struct Expr {
        const char *text;
        int useParameters, expected;
    } exprs[] = {{"1 2 3", 0, 6}, {"10 - 3 2", 0, 5}, {"2 * 3 4", 0, 24}, {"7 / 2", 0, 3},
                 {"7 / 0 + 5", 0, 5}, {"", 0, 0}, {"4 * $missing", 1, 0}};
    for (const Expr &e : exprs)
        EXPECT_EQ(qf_EvalIntExpression(e.text, e.useParameters), e.expected) << e.text;
    EXPECT_EQ(qf_Negate(0), 1);
    EXPECT_EQ(qf_Negate(5), 0);

    // The client returns 1 for "one" and 7 otherwise. With the flag 0 the 7 comes back as it is,
    // and with 1 a reply of 7 gives 0.
    emu::registerTestClient("Other", [](const std::string &text) { return text == "one" ? 1 : 7; });
    EXPECT_EQ(qf_CallClient("Other", "one", 1), 1);
    EXPECT_EQ(qf_CallClient("Other", "two", 0), 7);
    EXPECT_EQ(qf_CallClient("Other", "two", 1), 0);

    // Without Esc there is no cancel. Esc with 0 cancels without asking. Esc with 1 asks the
    // cancel question, and answering no gives 0.
    EXPECT_EQ(qf_UserCancelled(1), 0);
    emu::pressEsc();
    EXPECT_EQ(qf_UserCancelled(0), 1);
    emu::pressEsc();
    emu::answerAlerts({false});
    EXPECT_EQ(qf_UserCancelled(1), 0);
    EXPECT_EQ(emu::alerts().back().text, QF_CANCEL_QUESTION);
}

TEST_F(HostUtils, SharedMenusMadeOnceUnderTheHostMenus) {
    FdkObjectId menu = FdkDefineMenu("ToolsMenu", "Tools");
    // The first call creates the document menu and its view-only menu but no book menu. The second
    // call reuses the same document menu and adds the book view-only menu. All of them appear
    // under the main menu tree.
    qf_AddToSharedMenus(menu, 1, 0);
    FdkObjectId shared = FdkGetNamedObject(0, FDK_KIND_MENU, "!QuillfenDocMenu");
    ASSERT_NE(shared, 0u);
    EXPECT_NE(FdkGetNamedObject(0, FDK_KIND_MENU, "!QuillfenDocViewOnlyMenu"), 0u);
    EXPECT_EQ(FdkGetNamedObject(0, FDK_KIND_MENU, "!QuillfenBookMenu"), 0u);
    FdkObjectId other = FdkDefineMenu("MoreMenu", "More");
    qf_AddToSharedMenus(other, 1, 1);
    EXPECT_EQ(FdkGetNamedObject(0, FDK_KIND_MENU, "!QuillfenDocMenu"), shared);
    EXPECT_NE(FdkGetNamedObject(0, FDK_KIND_MENU, "!QuillfenBookViewOnlyMenu"), 0u);
    std::string tree = emu::menuTree("!MakerMainMenu");
    EXPECT_NE(tree.find("Quillfen [!QuillfenDocMenu] >"), std::string::npos) << tree;
    EXPECT_NE(tree.find("Tools [ToolsMenu] >"), std::string::npos) << tree;
    EXPECT_NE(tree.find("More [MoreMenu] >"), std::string::npos) << tree;
}

TEST_F(HostUtils, DeveloperOperations) {
    // The debug prompts stay silent: nothing turns them on.
    qf_DebugPrompt();
    qf_DebugPromptTexts("a", "b");
    // The answers are yes and then no. The first prompt goes on, and the second prompt's No clears
    // qf_debugPromptOn, so the final prompt shows nothing. The counter in the texts runs 0, 1.
    qf_debugPromptOn = 1;
    emu::answerAlerts({true, false});
    qf_DebugPromptText("step");
    qf_DebugPromptTexts("one", "two");
    ASSERT_EQ(emu::alerts().size(), 2u);
    EXPECT_NE(emu::alerts()[0].text.find(" debug prompt: 0\n\nstep\n\nClick No to abort debug mode."), std::string::npos);
    EXPECT_NE(emu::alerts()[1].text.find(" debug prompt: 1\n\none\n\ntwo\n\nClick No"), std::string::npos);
    EXPECT_EQ(qf_debugPromptOn, 0);
    qf_DebugPrompt();
    EXPECT_EQ(emu::alerts().size(), 2u);

    // The clipboard pasted over every occurrence of a text in the main flow.
    FdkObjectId closing = pgfWithText("Closing words");
    FdkTextRange word{{closing, 0}, {closing, 7}};
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &word);
    // The first 7 characters, "Closing", go to the clipboard.
    ASSERT_EQ(FdkCopySelection(doc, 0), 0);
    FdkObjectId between = pgfWithText("Between");
    // With 0 nothing is replaced and 0 comes back. With 1 the text is replaced, and the selection
    // returns to the user's range afterwards.
    EXPECT_EQ(qf_ReplaceAllWithClipboard(doc, "Between", 0), 0);
    EXPECT_EQ(text(between), "Between");
    EXPECT_EQ(qf_ReplaceAllWithClipboard(doc, "Between", 1), 1);
    EXPECT_EQ(text(between), "Closing");
    FdkTextRange back = FdkGetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION);
    EXPECT_EQ(back.beg.objId, closing); // the user's selection is put back
    // A zero document gives 0 and a one-button alert.
    EXPECT_EQ(qf_ReplaceAllWithClipboard(0, "x", 1), 0);
    EXPECT_EQ(emu::alerts().back().text, "No document ID sent. Can't continue.");
    EXPECT_EQ(emu::alerts().back().kind, FDK_ALERT_OK);
}

TEST_F(HostUtils, ClientCallsPromptedAndScripted) {
    emu::registerTestClient("Other", [](const std::string &) { return 3; });
    // The two answers are the client name and then the message. The client's 3 is shown in an
    // alert while the call returns 1. A cancelled prompt returns 0 and sends nothing, so only
    // "hello" reaches the client.
    emu::answerPrompt("Other");
    emu::answerPrompt("hello");
    EXPECT_EQ(qf_PromptAndCallClient("Def", "msg", 1, 1), 1);
    EXPECT_EQ(emu::alerts().back().text, "Return value:\n\n3");
    emu::answerPrompt(std::nullopt);
    EXPECT_EQ(qf_PromptAndCallClient("Def", "msg", 0, 0), 0);
    ASSERT_EQ(emu::clientMessages().size(), 1u);
    EXPECT_EQ(emu::clientMessages()[0].text, "hello");

    std::vector<std::string> calls;
    emu::registerTestClient("VEXA", [&calls](const std::string &text) {
        calls.push_back(text);
        return 1;
    });
    skipUserCheck(); // every call is announced by a one-button alert
    // The calls are recorded in order: the first sets a scheme, the seventh and ninth filter the
    // sample file, the tenth restores it, and the eleventh starts with a colour-element request.
    qf_TestClientCalls();
    ASSERT_GE(calls.size(), 11u);
    EXPECT_EQ(calls.front(), "SetScheme---C---BogusCategory---BogusScheme");
    EXPECT_EQ(calls[6], "FilterFile---External_Calls_Sample.fm---False");
    EXPECT_EQ(calls[8], "FilterFile---External_Calls_Sample.fm---False");
    EXPECT_EQ(calls[9], "RestoreFile---External_Calls_Sample.fm");
    EXPECT_EQ(calls[10].rfind("ColorElement---", 0), 0u);
    EXPECT_EQ(emu::alerts().back().text, "All done!");
}

TEST_F(HostUtils, SessionCommandsListedIntoTheActiveDocument) {
    FdkDefineCommand(7, "SeventhCmd", "Seventh", "", nullptr);
    // Command 7 is listed as "7:  Seventh", with two spaces, in a paragraph after the intro. The
    // loop scans every following paragraph for it.
    qf_ListSessionCommands(0);
    FdkObjectId intro = pgfWithText("Intro text");
    FdkObjectId added = FdkGetId(doc, intro, FDK_P_PGF_NEXT);
    bool found = false;
    for (FdkObjectId p = added; p; p = FdkGetId(doc, p, FDK_P_PGF_NEXT))
        found = found || text(p) == "7:  Seventh";
    EXPECT_TRUE(found);
}

TEST_F(HostUtils, StructureViewReopenedOnlyWhenAsked) {
    // With 0, no view is reopened and 0 is returned.
    EXPECT_EQ(qf_ReopenStructureView(0), 0u);
}

} // namespace
