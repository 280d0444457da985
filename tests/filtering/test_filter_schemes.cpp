// Loading the active filter scheme from a main settings document and from filter scheme tables,
// and the check of its XPath expressions.
#include <gtest/gtest.h>

#include "doclib/qf_cancel.h"
#include "filtering/vexa_filter_options.h"
#include "filtering/vexa_filter_scheme.h"
#include "plugin/vexa_main_settings.h"
#include "support/scheme_table_fixture.h"

namespace {

// The rows are flattened to "name:v1,v2; name2:v", for example "product:A,<no value>;
// status:final", so a whole row set compares as one string.
std::string rows() {
    std::string out;
    for (uint32_t i = 0; i < vexa_filterRows.len; i++) {
        out += (i ? "; " : "") + std::string(vexa_filterRows.val[i].name) + ":";
        for (uint32_t v = 0; v < vexa_filterRows.val[i].values.len; v++)
            out += (v ? "," : "") + std::string(vexa_filterRows.val[i].values.val[v]);
    }
    return out;
}

// The settings document is read from the resources in the source tree, so these tests follow its
// scheme names and expressions.
std::string shipped() {
    return docs::readFile(std::string(VEXA_SOURCE_DIR) + "/resources/VEXA_MainSettings_LocalCopy.fm");
}

// Only the first match is replaced. A missing match fails the test, and the text is then returned
// unchanged.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

class FilterSchemes : public SchemeTableTest {
protected:
    FdkObjectId settings(const std::string &text, const std::string &name = "settings.fm") {
        std::string path = folder + "\\" + name;
        docs::writeFile(path, text);
        return docs::open(path, false);
    }
    void TearDown() override {
        // vexa_mainSettingsDoc is a global that the last part of SettingsLoaderResultsAndRows
        // sets. Clearing it keeps the held document from reaching later tests.
        vexa_mainSettingsDoc = 0;
        SchemeTableTest::TearDown();
    }
};

// The cases share global state and run in order. The three refusals returning 12 (a scheme missing
// from its category, an unknown category, an empty name) keep the XPath rows loaded by case two.
TEST_F(FilterSchemes, SettingsLoaderResultsAndRows) {
    FdkObjectId doc = settings(shipped());
    struct Case {
        const char *category, *scheme;
        int result, xpath;
        const char *rows;
    } cases[] = {
        {"Sample book", "Product A", 1, 0, "product:A,<no value>"},
        {"Sample book (XPath)", "Beginner content", 1, 1, "Expressions://*[not(@audience) or @audience='' or @audience='beginner']"},
        {"Sample book", "Beginner content", 12, 1, "Expressions://*[not(@audience) or @audience='' or @audience='beginner']"},
        {"<none>", "Product A", 12, 1, "Expressions://*[not(@audience) or @audience='' or @audience='beginner']"},
        {"Sample book", "", 12, 1, "Expressions://*[not(@audience) or @audience='' or @audience='beginner']"},
    };
    // The loader never writes vexa_activeFilterScheme, so it stays "Before" through every case.
    qf_StrAssign(&vexa_activeFilterScheme, "Before");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scheme);
        EXPECT_EQ(vexa_LoadFilterScheme(doc, c.category, c.scheme, 1), c.result);
        EXPECT_EQ(vexa_filterIsXPath, c.xpath);
        EXPECT_EQ(rows(), c.rows) << "a refused load keeps the rows";
        EXPECT_EQ(vexa_filterNegativeLogic, 0) << "False, or no element at all";
        EXPECT_STREQ(vexa_activeFilterScheme, "Before") << "the caller names the scheme";
    }
    std::string shown = alertsSince();
    // find and rfind agree, so VEXA_MSG_FILTER_3 was shown exactly once among the three refusals.
    EXPECT_NE(shown.find(english("VEXA_MSG_FILTER_3")), std::string::npos) << "only for the missing scheme\n" << shown;
    EXPECT_EQ(shown.find(english("VEXA_MSG_FILTER_3")), shown.rfind(english("VEXA_MSG_FILTER_3")));

    // With document 0 the loader uses vexa_mainSettingsDoc; while that is 0 it returns 0.
    EXPECT_EQ(vexa_LoadFilterScheme(0, "Sample book", "Product A", 1), 0) << "no held document";
    vexa_mainSettingsDoc = doc;
    EXPECT_EQ(vexa_LoadFilterScheme(0, "Sample book", "Product A", 1), 1) << "the held document";
}

TEST_F(FilterSchemes, SettingsSchemeWithAnExpressionWithoutTheLeadingSlash) {
    std::string text = replaced(shipped(), "t=\"//*[not(@audience) or @audience='' or @audience='beginner']\"", "t=\"*[@audience='beginner']\"");
    text = replaced(text, "t=\"Beginner content\"", "t=\"Ann's content\"");
    FdkObjectId doc = settings(text);
    qf_StrAssign(&vexa_activeFilterScheme, "Ann's content");
    EXPECT_EQ(vexa_LoadFilterScheme(doc, "Sample book (XPath)", "Ann's content", 1), 0);
    EXPECT_STREQ(vexa_activeFilterScheme, "<none>");
    EXPECT_EQ(rows(), "Expressions:*[@audience='beginner']") << "the rows stay loaded";
    EXPECT_NE(alertsSince().find("The filter scheme \"Ann's content\" holds an expression that cannot be used"),
              std::string::npos);
    EXPECT_NE(reportText().find("*[@audience='beginner']"), std::string::npos) << reportText();
}

// In case one, "Names" is not a label and "Name" sets the scheme name. "ATTRIBUTE" matches despite
// its case. An empty value and an attribute row without a name are dropped. Case two shows that
// the first expressions row wins and curly quotes become straight ones.
TEST_F(FilterSchemes, TableLoaderRowsAndLabels) {
    struct Case {
        const char *what;
        tables::Table table;
        int result, xpath, negative, ignoreCase;
        const char *name, *rows;
    } cases[] = {
        {"classic, with settings",
         {"Filter Scheme", "", {{{"Name"}, {"heading"}}},
          {{{"Names"}, {"not the name"}}, {{"Name"}, {"Classic"}}, {{"Ignore case sensitivity"}, {"Y"}},
           {{"Attribute"}, {"product"}, {"A", "", "<no value>"}}, {{"Attribute"}, {}, {"dropped"}},
           {{"ATTRIBUTE"}, {"status"}, {"final"}}}},
         1, 0, 0, 1, "Classic", "product:A,<no value>; status:final"},
        {"XPath: the first expressions row wins, quotes straightened, negative logic",
         {"Filter Scheme", "", {},
          {{{"Name"}, {"XPath"}}, {{"Use negative logic"}, {"yes"}},
           {{"XPath expressions (one a line)"}, {"//Para[@a=\u2018x\u2019]", "//Note"}},
           {{"Expressions"}, {"//Other"}}, {{"Attribute"}, {"product"}, {"A"}}}},
         1, 1, 1, 0, "XPath", "Expressions://Para[@a='x'],//Note"},
        {"an expression that does not begin with a slash",
         {"Filter Scheme", "", {}, {{{"Name"}, {"Bad"}}, {{"Expressions"}, {"Para", "//Para"}}}},
         0, 1, 0, 0, "<none>", "Expressions:Para,//Para"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FdkObjectId doc = open({c.table});
        // Both flags are set to 1 beforehand, so a 0 in a case shows that the loader cleared them.
        vexa_filterNegativeLogic = vexa_filterIgnoreCase = 1; // cleared before the table is read
        // The table is passed directly with an empty name, so no lookup by name takes place.
        EXPECT_EQ(vexa_LoadFilterSchemeFromTable(doc, tablesOf(doc)[0], "", 1, 0), c.result);
        EXPECT_EQ(vexa_filterIsXPath, c.xpath);
        EXPECT_EQ(vexa_filterNegativeLogic, c.negative);
        EXPECT_EQ(vexa_filterIgnoreCase, c.ignoreCase);
        EXPECT_STREQ(vexa_activeFilterScheme, c.name);
        EXPECT_EQ(rows(), c.rows);
        FdkClose(doc, 1);
    }
    EXPECT_NE(alertsSince().find("The filter scheme \"Bad\" holds an expression"), std::string::npos);
}

TEST_F(FilterSchemes, TableByNameAndTheRefusals) {
    FdkObjectId doc = open({{"Coloring Scheme", "", {}, {{{"Name"}, {"Same"}}, {{"Rule"}, {"Red"}, {}, {"//P"}}}},
                            {"Filtering Scheme", "", {}, {{{"Name"}, {"Same"}}, {{"Attribute"}, {"a"}, {"b"}}}}});
    EXPECT_EQ(vexa_LoadFilterSchemeFromTable(doc, 0, "Same", 1, 0), 1) << "the filter table of that name";
    EXPECT_EQ(rows(), "a:b");
    for (FdkObjectId d : {doc, FdkObjectId(0)}) {
        qf_StrAssign(&vexa_activeFilterScheme, "Before");
        EXPECT_EQ(vexa_LoadFilterSchemeFromTable(d, 0, "Missing", 1, 0), 0);
        EXPECT_STREQ(vexa_activeFilterScheme, "<none>");
        EXPECT_NE(alertsSince().find(english("VEXA_MSG_GEN_30")), std::string::npos);
    }
    EXPECT_EQ(rows(), "a:b") << "a refusal keeps the rows";
}

// A classic scheme, or an XPath scheme without rows, passes at once. Of the three expressions,
// "//Para[" and "Note" fail, and both must appear in the report.
TEST_F(FilterSchemes, ExpressionCheckOfTheActiveRows) {
    vexa_filterIsXPath = 0;
    EXPECT_EQ(vexa_CheckFilterSchemeExpressions(1), 1) << "classic";
    vexa_filterIsXPath = 1;
    EXPECT_EQ(vexa_CheckFilterSchemeExpressions(1), 1) << "no rows";
    // A single Expressions row is built by hand, so the check reads vexa_filterRows directly.
    qf_AttrListAdd(&vexa_filterRows);
    vexa_filterRows.val[0].name = qf_StrCopy("Expressions");
    for (const char *e : {"//Para", "//Para[", "Note"})
        qf_StrListAppend(&vexa_filterRows.val[0].values, e);
    qf_userAborted = 0;
    EXPECT_EQ(vexa_CheckFilterSchemeExpressions(1), 0);
    EXPECT_EQ(qf_userAborted, 0) << "a failed parse is no user cancel";
    std::string report = reportText();
    EXPECT_NE(report.find("//Para["), std::string::npos) << "every expression is checked\n" << report;
    EXPECT_NE(report.find("Note"), std::string::npos) << report;
    // vexa_filterIsXPath is global, so it is set back to 0 for later tests.
    vexa_filterIsXPath = 0;
}

TEST(FilterOptions, StartUpState) {
    vexa_filterOptions.deleteBookEmpties = 0;
    vexa_filterOptions.batchSchemeDoc = 7;
    vexa_InitFilterOptions();
    EXPECT_EQ(vexa_filterOptions.deleteBookEmpties, 1);
    EXPECT_EQ(vexa_filterOptions.batchSchemeDoc, 0u);
    EXPECT_STREQ(vexa_filterOptions.sourceBookPath, "<none>");
    EXPECT_STREQ(vexa_filterTargetFolder, "<none>");
    vexa_FreeFilterOptions();
}
