// Loading the active validation scheme from the main settings document (found, not found,
// refused, no document, names with quotes) and from validation scheme tables (duplicate attribute
// rows merged, label variants, yes/no cells, a scheme without attributes).
#include <gtest/gtest.h>

#include "coloring/vexa_validation.h"
#include "plugin/vexa_main_settings.h"
#include "support/main_settings_fixture.h"
#include "support/scheme_table_fixture.h"

namespace {

// Joins every attribute as its name, a colon and its values separated by commas, with "; " between
// attributes, so one string comparison checks names, values and order; an attribute without values
// gives just "name:".
std::string entries(const FdkAttributes &attrs) {
    std::string out;
    for (uint32_t i = 0; i < attrs.len; i++) {
        // The separator goes only before the second and later entries; the same rule applies to
        // the values on the next line.
        out += (i ? "; " : "") + std::string(attrs.val[i].name) + ":";
        for (uint32_t v = 0; v < attrs.val[i].values.len; v++)
            out += (v ? "," : "") + std::string(attrs.val[i].values.val[v]);
    }
    return out;
}

} // namespace

class ValidationSchemeLoad : public MainSettingsTest {
protected:
    // Releases any document already held so that a second call in one test replaces the first.
    // Then it writes the text as held.fm, points the main settings path at that file and opens it
    // as the held document. The ASSERT returns only from this helper, not from the test.
    void hold(const std::string &text) {
        vexa_ReleaseMainSettingsDoc();
        std::string path = writeDoc("held.fm", text);
        qf_StrAssign(&vexa_mainSettingsPath, path.c_str());
        vexa_mainSettingsDoc = vexa_OpenMainSettingsDoc(1, 1, 0);
        ASSERT_NE(vexa_mainSettingsDoc, 0u);
    }
    // The held document, the loaded scheme and the active name are globals, so all three are
    // cleared before the base teardown; otherwise they would carry into the next test.
    void TearDown() override {
        vexa_ReleaseMainSettingsDoc();
        vexa_FreeValidationScheme();
        qf_StrFree(&vexa_activeValidationScheme);
        MainSettingsTest::TearDown();
    }
    // Returns the most recent alert, or an empty string when none was shown, so callers can search
    // it without checking for an empty list.
    static std::string alertText() { return emu::alerts().empty() ? "" : emu::alerts().back().text; }
};

TEST_F(ValidationSchemeLoad, ResultCodesOfTheSettingsLoader) {
    qf_StrAssign(&vexa_activeValidationScheme, "Before");
    // With no held document the loader returns 0 and leaves the active name as it was.
    EXPECT_EQ(vexa_LoadValidationScheme("Sample book", "Allowed values", 1), 0) << "no held document";
    EXPECT_STREQ(vexa_activeValidationScheme, "Before");

    hold(shippedText());
    // Result 1 means the scheme was loaded; every attribute here ends with the "<no value>" entry.
    ASSERT_EQ(vexa_LoadValidationScheme("Sample book", "Allowed values", 1), 1);
    EXPECT_EQ(entries(vexa_validationAttrs),
              "audience:beginner,expert,<no value>; product:A,B,<no value>; status:draft,final,<no value>");
    EXPECT_STREQ(vexa_activeValidationScheme, "Before") << "the caller records the name";

    struct Case {
        const char *category, *scheme;
        int result;
        const char *name; // the active name after the call
    } refused[] = {{"", "Allowed values", 12, "Before"},
                   {"Sample book", "<NONE>", 12, "Before"},
                   {"Sample book", "Allowed", 11, "<none>"},
                   {"Sample book (XPath)", "Allowed values", 11, "<none>"}};
    for (const Case &c : refused) {
        SCOPED_TRACE(c.scheme);
        qf_StrAssign(&vexa_activeValidationScheme, "Before");
        emu::clearAlerts();
        EXPECT_EQ(vexa_LoadValidationScheme(c.category, c.scheme, 1), c.result);
        EXPECT_STREQ(vexa_activeValidationScheme, c.name);
        // The not-found message is expected exactly for code 11, and never for code 12.
        EXPECT_EQ(alertText().find("The validation scheme was not found") != std::string::npos, c.result == 11) << alertText();
        // None of the refusals clears the three attributes loaded above.
        EXPECT_EQ(vexa_validationAttrs.len, 3u) << "the attributes stay";
    }
    emu::clearAlerts();
    EXPECT_EQ(vexa_LoadValidationScheme("Sample book", "Allowed", 0), 11);
    EXPECT_TRUE(emu::alerts().empty()) << "no message without showError";
}

TEST_F(ValidationSchemeLoad, NamesWithQuotesSelectOnlyTheirOwnScheme) {
    // &quot; is the XML entity for a double quote, so the category title holds both a single and a
    // double quote.
    std::string text = replaced(shippedText(), "t=\"Sample book\"", "t=\"Writer's &quot;book&quot;\"");
    text = replaced(text, "t=\"Allowed values\"", "t=\"Ann's values\"");
    hold(text);
    EXPECT_EQ(vexa_LoadValidationScheme("Writer's \"book\"", "Ann's values", 0), 11)
        << "a name holding both quote kinds cannot be looked up";
    hold(replaced(text, "Writer's &quot;book&quot;", "Writer's book"));
    EXPECT_EQ(vexa_LoadValidationScheme("Writer's book", "Ann's values", 0), 1);
    EXPECT_EQ(vexa_validationAttrs.len, 3u);
    // The single quotes in this scheme name must not change which scheme matches, so the result is
    // not found rather than a load.
    EXPECT_EQ(vexa_LoadValidationScheme("Writer's book", "x' or 'a'='a", 0), 11) << "a quote cannot widen the query";
}

class ValidationTableLoad : public SchemeTableTest {};

TEST_F(ValidationTableLoad, RowsSettingsAndDuplicateAttributes) {
    // The first row is a heading, and the "Names" row does not count as the "Name" row. The flag
    // cells are "yes", "1" and "True" for on and "no" for off. The status rows repeat B and
    // contain an empty cell. One "Attribute" row has no name, and one label is in lower case.
    FdkObjectId doc = open({{"Validation Scheme", "", {{{"Name"}, {"Heading row"}}},
                             {{{"Names"}, {"not the name row"}},
                              {{"Name"}, {"Book rules"}},
                              {{"Ignore case sensitivity"}, {"yes"}},
                              {{"Consider EDD defaults"}, {"1"}},
                              {{"Consider whitespace"}, {"no"}},
                              {{"Process all flows"}, {"True"}},
                              {{"Attribute"}, {"status"}, {"A", "B"}},
                              {{"Attribute"}, {}, {"ignored"}},
                              {{"attribute"}, {"audience"}, {"<no value>"}},
                              {{"Attribute"}, {"status"}, {"B", "", "C"}}}}});
    // On success the table loader records the active name itself, unlike the settings loader
    // above.
    ASSERT_EQ(vexa_LoadValidationSchemeFromTable(doc, 0, "Book rules", 1, 0), 1);
    EXPECT_STREQ(vexa_activeValidationScheme, "Book rules");
    // The two status rows merge into one entry with A,B,C: the duplicate B is kept once and the
    // empty cell is dropped. The lower-case "attribute" label is accepted. The row without a name
    // ends the list as "<invalid>" with no values.
    EXPECT_EQ(entries(vexa_validationAttrs), "status:A,B,C; audience:<no value>; <invalid>:");
    EXPECT_EQ(vexa_valIgnoreCase, 1);
    EXPECT_EQ(vexa_valIncludeEddDefaults, 1);
    EXPECT_EQ(vexa_valSpaceDelimited, 0);
    EXPECT_EQ(vexa_valAllFlows, 1);
    EXPECT_EQ(alertsSince(), "");
}

// "Validate Scheme" is accepted as a validation table title, while "Filter Scheme" is a different
// kind of table.
TEST_F(ValidationTableLoad, ASchemeWithoutAttributesAndTheRefusals) {
    FdkObjectId doc = open({{"Validate Scheme", "", {}, {{{"Name"}, {"Empty"}}, {{"Ignore case"}, {"y"}}}},
                            {"Filter Scheme", "", {}, {{{"Name"}, {"Other kind"}}, {{"Attribute"}, {"a"}, {"b"}}}}});
    ASSERT_EQ(vexa_LoadValidationSchemeFromTable(doc, 0, "Empty", 1, 0), 1);
    EXPECT_EQ(vexa_validationAttrs.len, 0u);
    // The short label "Ignore case" with the cell "y" also turns the flag on.
    EXPECT_EQ(vexa_valIgnoreCase, 1);
    struct Case {
        FdkObjectId doc;
        const char *name;
    } refused[] = {{doc, "Other kind"}, {doc, "Missing"}, {0, "Empty"}};
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        qf_StrAssign(&vexa_activeValidationScheme, "Before");
        EXPECT_EQ(vexa_LoadValidationSchemeFromTable(c.doc, 0, c.name, 1, 0), 0);
        EXPECT_STREQ(vexa_activeValidationScheme, "<none>");
        EXPECT_NE(alertsSince().find(english("VEXA_MSG_GEN_30")), std::string::npos);
    }
    // The flag set by the "Empty" load survives all three refusals.
    EXPECT_EQ(vexa_valIgnoreCase, 1) << "a refused table changes nothing else";
}

TEST_F(ValidationTableLoad, PrintsTheLoadedScheme) {
    FdkObjectId doc = open({{"Validation Scheme", "", {}, {{{"Name"}, {"P"}}, {{"Attribute"}, {"status"}, {"draft", "final"}}}}});
    emu::clearConsole();
    ASSERT_EQ(vexa_LoadValidationSchemeFromTable(doc, 0, "P", 0, 1), 1);
    EXPECT_NE(emu::console().find("\nVEXA - Active Validation Scheme Parameters\n(Current category - <none>)\n"),
              std::string::npos)
        << emu::console();
    // With no settings rows all four flags print as No, and each value of an attribute is printed
    // on a line of its own.
    EXPECT_NE(emu::console().find("\n\nName: P\nType: \"Classic\" scheme\n\nGeneral settings:\n\n - Include EDD "
                                  "defaults:  No\n - Ignore case:  No\n - Space delimited vals:  No\n - Process all "
                                  "flows:  No\n\nScheme Attributes:\n\n - Attribute:  status\n   - Value:  draft\n   "
                                  "- Value:  final\n\n---"),
              std::string::npos)
        << emu::console();
}
