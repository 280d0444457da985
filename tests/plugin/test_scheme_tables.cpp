// Scheme tables in documents: kinds by title (and by the paragraph before an untitled table),
// subtypes, names and their lookups, duplicates, the remembered documents, and the check of
// command 25 with its messages.
#include <gtest/gtest.h>

#include "support/scheme_table_fixture.h"

namespace {

using tables::Table;

// Tables of every kind, two filter tables of one name, an untitled validation table with a
// lower-case name label, a table that is no scheme table, one without a name.
std::vector<Table> mixed() {
    // tablesOf returns the tables in document order, so the expected kinds in the next test follow
    // the order of this list. The Ports entry counts as a table; the seventh entry has no name
    // row.
    return {
        {"VEXA Color Scheme", "", {{{"Label"}, {"Color"}, {"Style"}, {"Match all"}, {"Attribute"}, {"Values"}}},
         {{{"Name"}, {"Colors A"}}, {{"Rule"}, {"Red"}, {"None"}, {"No"}, {"audience"}, {"novice"}}}},
        {"coloring scheme for chapter 2", "", {}, {{{"Name"}, {"Colors B"}}, {{"Rule"}, {"Blue"}, {}, {"//Para"}}}},
        {"Filter Scheme", "", {}, {{{"Name"}, {"Dup"}}, {{"Attribute"}, {"product"}, {"A"}}}},
        {"Filtering Scheme", "", {}, {{{"Name"}, {"Dup"}}, {{"Expressions"}, {"//Para"}}}},
        {"", "Validation Scheme rules for the book", {}, {{{"name"}, {"Lower"}}, {{"Attribute"}, {"status"}, {"final"}}}},
        {"Ports", "", {}, {{{"Name"}, {"http"}}}},
        {"Validate Scheme", "", {}, {{{"Attribute"}, {"status"}, {"draft"}}}},
    };
}

class SchemeTables : public SchemeTableTest {};

TEST_F(SchemeTables, KindsSubtypesAndNamesOfEachTable) {
    FdkObjectId doc = open(mixed());
    std::vector<FdkObjectId> t = tablesOf(doc);
    // Seven entries give seven tables, including the one that is no scheme table.
    ASSERT_EQ(t.size(), 7u);
    struct Case {
        int kind, subtype;
        const char *name;
    } cases[] = {{1, 1, "Colors A"}, {1, 1, "Colors B"}, {2, 1, "Dup"}, {2, 2, "Dup"},
                 {3, 1, "Lower"},    {0, -1, "http"},    {3, 1, ""}};
    for (size_t i = 0; i < t.size(); i++) {
        SCOPED_TRACE(i);
        int subtype = -1;
        EXPECT_EQ(vexa_GetSchemeTableKind(doc, t[i], &subtype), cases[i].kind);
        EXPECT_EQ(subtype, cases[i].subtype) << "written only for a scheme table";
        char *name = vexa_GetSchemeTableName(doc, t[i]);
        EXPECT_STREQ(name, cases[i].name);
        // The name comes back as an allocated string, freed with qf_StrFree even when it is empty.
        qf_StrFree(&name);
    }
    // With subtype 3, both filter tables are listed in document order. With subtype 2, only t[3]
    // is listed.
    FdkInts filters = vexa_ListSchemeTables(doc, 2, 3), xpathFilters = vexa_ListSchemeTables(doc, 2, 2);
    ASSERT_EQ(filters.len, 2u);
    EXPECT_EQ(static_cast<FdkObjectId>(filters.val[0]), t[2]);
    ASSERT_EQ(xpathFilters.len, 1u);
    EXPECT_EQ(static_cast<FdkObjectId>(xpathFilters.val[0]), t[3]);
    qf_IntListFree(&filters);
    qf_IntListFree(&xpathFilters);

    // The insertion point in a cell of the third table: the kind of the table of the selection.
    FdkObjectId cell = FdkGetId(doc, FdkGetId(doc, t[2], FDK_P_TABLE_FIRST_ROW), FDK_P_ROW_FIRST_CELL);
    FdkTextRange inCell{{FdkGetId(doc, cell, FDK_P_FRAME_FIRST_PGF), 1}, {FdkGetId(doc, cell, FDK_P_FRAME_FIRST_PGF), 1}};
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &inCell);
    // With 0 for the document and the table, the kind is taken from the table that holds the
    // current selection.
    EXPECT_EQ(vexa_GetSchemeTableKind(0, 0, nullptr), 2);
}

TEST_F(SchemeTables, LookupsByNameAndDuplicates) {
    FdkObjectId doc = open(mixed());
    std::vector<FdkObjectId> t = tablesOf(doc);
    EXPECT_EQ(vexa_FindSchemeTableByName(doc, 2, "Dup"), t[2]) << "the first of two";
    EXPECT_EQ(vexa_FindSchemeTableByName(doc, 1, "Colors B"), t[1]);
    EXPECT_EQ(vexa_FindSchemeTableByName(doc, 1, "colors b"), 0u) << "names compare exactly";
    EXPECT_EQ(vexa_FindSchemeTableByName(doc, 3, "Lower"), 0u) << "the lower-case label is not found";
    EXPECT_EQ(vexa_FindSchemeTableByName(doc, 2, "Colors A"), 0u) << "another kind";

    // With the fourth argument 0, the duplicate name is listed once and an alert reports it,
    // naming "Dup" on a " - " line. With 1, both copies are listed.
    FdkStrings once = vexa_ListSchemeTableNames(doc, 2, 3, 0, 1);
    EXPECT_EQ(join(once), "Dup");
    std::string shown = alertsSince();
    EXPECT_NE(shown.find(english("VEXA_MSG_STGS_EDIT_32")), std::string::npos) << shown;
    EXPECT_NE(shown.find(" - Dup\n"), std::string::npos) << shown;
    FdkStrings all = vexa_ListSchemeTableNames(doc, 2, 3, 1, 1);
    EXPECT_EQ(join(all), "Dup|Dup");
    FdkStrings validation = vexa_ListSchemeTableNames(doc, 3, 3, 0, 1);
    // The table without a name row contributes no name, while the one with the lower-case label
    // contributes its own.
    EXPECT_EQ(join(validation), "Lower") << "the lower-case label is listed, the empty name is not";
    EXPECT_EQ(alertsSince(), "") << "no second report";
    qf_StrListFree(&once);
    qf_StrListFree(&all);
    qf_StrListFree(&validation);

    // Given a table, the duplicate check looks for another table of that table's kind named "Dup".
    // Given no table, it uses the kind argument, here 2 and 1.
    EXPECT_EQ(vexa_IsSchemeTableNameDuplicate(doc, t[3], "Dup", 0), 1) << "classic and XPath count together";
    EXPECT_EQ(vexa_IsSchemeTableNameDuplicate(doc, 0, "Dup", 2), 1);
    EXPECT_EQ(vexa_IsSchemeTableNameDuplicate(doc, 0, "Colors A", 1), 0);
    // Argument 0 finds the two tables named "Dup"; argument 1 finds none.
    EXPECT_EQ(vexa_FindDuplicateSchemeTableNames(doc, 0), 2);
    EXPECT_EQ(vexa_FindDuplicateSchemeTableNames(doc, 1), 0);
}

TEST_F(SchemeTables, RememberedDocumentsByNameAndPruned) {
    FdkObjectId doc = open(mixed(), "Config One.fm");
    // The document is pushed onto vexa_schemeDocs by hand, where a Yes in a check would put it.
    qf_IntListPush(&vexa_schemeDocs, static_cast<int>(doc));
    // Lookup ignores case and accepts the bare file name or the full path, but not part of a name.
    EXPECT_EQ(vexa_FindSchemeDocByName("config one.FM"), doc);
    EXPECT_EQ(vexa_FindSchemeDocByName((folder + "\\CONFIG ONE.fm").c_str()), doc);
    EXPECT_EQ(vexa_FindSchemeDocByName("Config"), 0u);
    // Pruning returns the number of remembered documents it keeps: 1 while the document is open, 0
    // once it is closed. The dropped entry can then no longer be found by name.
    EXPECT_EQ(vexa_PruneSchemeDocs(), 1);
    FdkClose(doc, 1);
    EXPECT_EQ(vexa_PruneSchemeDocs(), 0);
    EXPECT_EQ(vexa_FindSchemeDocByName("Config One.fm"), 0u);
}

// Command 25's check: each table's messages, in order, and its result.
TEST_F(SchemeTables, CheckReportsEachProblemOfTheTable) {
    // Each case holds one table, the ids of the messages the check must show in this order, and
    // its result: the table's kind when it is sound, 0 when it has problems.
    struct Case {
        const char *what;
        Table table;
        std::vector<const char *> messages;
        int result;
    } cases[] = {
        {"a sound filter table", {"Filter Scheme", "", {}, {{{"Name"}, {"F"}}, {{"Attribute"}, {"product"}, {"A", "B"}}}},
         {"VEXA_MSG_STGS_CHECK_18"}, 2},
        {"no scheme table", {"Ports", "", {}, {{{"Name"}, {"F"}}}}, {"VEXA_MSG_STGS_CHECK_1"}, 0},
        {"no name", {"Validation Scheme", "", {}, {{{"Attribute"}, {"status"}, {"final"}}}},
         {"VEXA_MSG_STGS_CHECK_2", "VEXA_MSG_STGS_CHECK_19"}, 0},
        {"attributes and expressions",
         {"Filter Scheme", "", {}, {{{"Name"}, {"F"}}, {{"Attribute"}, {"product"}, {"A"}}, {{"Expressions"}, {"//Para"}}}},
         {"VEXA_MSG_STGS_CHECK_10", "VEXA_MSG_STGS_CHECK_19"}, 0},
        {"rules in a filter table, neither attributes nor expressions",
         {"Filter Scheme", "", {}, {{{"Name"}, {"F"}}, {{"Rule"}, {"Red"}, {}, {"//Para"}}}},
         {"VEXA_MSG_STGS_CHECK_5", "VEXA_MSG_STGS_CHECK_8", "VEXA_MSG_STGS_CHECK_19"}, 0},
        {"attributes and expressions in a coloring table, no rules",
         {"Color Scheme", "", {}, {{{"Name"}, {"C"}}, {{"Attribute"}, {"a"}, {"b"}}, {{"XPath Expressions"}, {"//P"}}}},
         {"VEXA_MSG_STGS_CHECK_6", "VEXA_MSG_STGS_CHECK_7", "VEXA_MSG_STGS_CHECK_9", "VEXA_MSG_STGS_CHECK_19"}, 0},
        {"empty cells and a second expressions row",
         {"Filter Scheme", "", {}, {{{"Name"}, {"F"}}, {{"Expressions"}, {}}, {{"expressions"}, {"//P"}}}},
         {"VEXA_MSG_STGS_CHECK_14", "VEXA_MSG_STGS_CHECK_15", "VEXA_MSG_STGS_CHECK_19"}, 0},
        {"a classic rule without colour or attribute name",
         {"Coloring Scheme", "", {}, {{{"Name"}, {"C"}}, {{"Rule"}, {}, {}, {"No"}, {}, {"x"}}}},
         {"VEXA_MSG_STGS_CHECK_11", "VEXA_MSG_STGS_CHECK_16", "VEXA_MSG_STGS_CHECK_19"}, 0},
        {"an XPath rule with an empty expressions cell",
         {"Coloring Scheme", "", {}, {{{"Name"}, {"C"}}, {{"Rule"}, {"Red"}, {}, {}}}},
         {"VEXA_MSG_STGS_CHECK_13", "VEXA_MSG_STGS_CHECK_19"}, 0},
        {"an expression without the leading slash, another that does not parse",
         {"Filter Scheme", "", {}, {{{"Name"}, {"F"}}, {{"Expressions"}, {"Para[@a='x']", "//Para[@a='x'"}}}},
         {"VEXA_MSG_STGS_CHECK_17", "VEXA_MSG_STGS_CHECK_19"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FdkObjectId doc = open({c.table});
        FdkObjectId table = tablesOf(doc).front();
        // One No is queued. A sound table ends in a question (whether to make it active, as the
        // last test shows), and No keeps it from becoming active. Tables with problems never ask.
        emu::answerAlerts({false});
        // This call discards earlier alerts, so the next call returns only what this check shows.
        alertsSince();
        EXPECT_EQ(vexa_CheckSchemeTable(doc, table, 0, 1), c.result);
        std::string shown = alertsSince();
        size_t at = 0;
        for (const char *id : c.messages) {
            // Each id's English text is searched from the previous match. This checks the order of
            // the messages; after a miss, the position stays put so later ids are still checked.
            size_t found = shown.find(english(id), at);
            EXPECT_NE(found, std::string::npos) << id << " in order in\n" << shown;
            at = found == std::string::npos ? at : found;
        }
        if (c.result == 0)
            emu::answerAlerts({}); // the No meant for the question stays unused
        // With the last argument 0, the check shows no messages and asks no question, yet returns
        // the same result.
        EXPECT_EQ(vexa_CheckSchemeTable(doc, table, 0, 0), c.result) << "the same result without messages";
        EXPECT_EQ(alertsSince(), "");
        // Each case opens its own document, so tablesOf(doc).front() is always that case's table.
        FdkClose(doc, 1);
    }
    skipUserCheck(); // the unused No answers of the tables with problems
}

TEST_F(SchemeTables, CheckOfADuplicateNameAndOfAnotherKind) {
    FdkObjectId doc = open(mixed());
    std::vector<FdkObjectId> t = tablesOf(doc);
    alertsSince();
    // t[2] is the first of the two "Dup" tables. The check names the other one, because classic
    // and XPath filter tables count as one kind, as at 425.
    EXPECT_EQ(vexa_CheckSchemeTable(doc, t[2], 0, 1), 0);
    std::string shown = alertsSince();
    EXPECT_NE(shown.find("Another scheme table of the same kind is also named \"Dup\""), std::string::npos) << shown;
    // The third argument asks for a kind. A coloring table checked as kind 2 fails with CHECK_1,
    // the same message as a table that is not a scheme table.
    EXPECT_EQ(vexa_CheckSchemeTable(doc, t[0], 2, 1), 0) << "a coloring table checked as a filter table";
    EXPECT_NE(alertsSince().find(english("VEXA_MSG_STGS_CHECK_1")), std::string::npos);
}

TEST_F(SchemeTables, YesMakesTheCheckedTableActiveAndRemembersItsDocument) {
    FdkObjectId doc = open({{"Validation Scheme", "", {},
                             {{{"Name"}, {"Checked"}}, {{"Attribute"}, {"status"}, {"draft", "final"}}}}},
                           "checked.fm");
    FdkObjectId cell = FdkGetId(doc, FdkGetId(doc, tablesOf(doc)[0], FDK_P_TABLE_FIRST_ROW), FDK_P_ROW_FIRST_CELL);
    // The selection runs from offset 0 to offset 2 of the first cell's first paragraph, inside the
    // table.
    FdkTextRange inCell{{FdkGetId(doc, cell, FDK_P_FRAME_FIRST_PGF), 0}, {FdkGetId(doc, cell, FDK_P_FRAME_FIRST_PGF), 2}};
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &inCell);
    // Yes to the closing question makes the checked table the active scheme.
    emu::answerAlerts({true});
    EXPECT_EQ(vexa_CheckSchemeTable(0, 0, 0, 1), 3) << "the active document and the table of its selection";
    EXPECT_NE(alertsSince().find("The scheme table \"Checked\" is a valid validation scheme."), std::string::npos);
    EXPECT_STREQ(vexa_activeValidationScheme, "Checked");
    // The category is made from the file name alone, while the browse path keeps the full path in
    // the test's folder.
    EXPECT_STREQ(vexa_activeCategory, "CONFIG FILE: checked.fm");
    EXPECT_STREQ(vexa_configFileBrowsePath, (folder + "\\checked.fm").c_str());
    ASSERT_EQ(vexa_schemeDocs.len, 1u);
    EXPECT_EQ(static_cast<FdkObjectId>(vexa_schemeDocs.val[0]), doc);
    emu::answerAlerts({true});
    // A second Yes on the same document adds no second entry.
    vexa_CheckSchemeTable(0, 0, 0, 1);
    EXPECT_EQ(vexa_schemeDocs.len, 1u) << "remembered once";
}

} // namespace
