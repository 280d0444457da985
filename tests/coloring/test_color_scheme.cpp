// Loading the active coloring scheme from the main settings document, resolving its colours for a
// document, printing it, and the refusals of the table loader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "coloring/vexa_color_scheme.h"
#include "host/emu/emu_control.h"
#include "support/main_settings_fixture.h"

namespace {

// Joins the values with '|': for example, {"beginner", "draft"} gives "beginner|draft", and an
// empty list gives "".
std::string values(const FdkAttribute &a) {
    std::string out;
    for (uint32_t i = 0; i < a.values.len; i++)
        out += (i ? "|" : "") + std::string(a.values.val[i]);
    return out;
}

// A document whose colour catalogue holds only the colours given.
const char *kBlackDoc = R"(<?xml version="1.0"?>
<vexa-document version="1">
  <colors><color name="Black"/></colors>
  <paragraph-formats><format name="Body"/></paragraph-formats>
  <flow name="A" main="1" structured="0"><paragraph pgf-format="Body"><run t="x"/></paragraph></flow>
</vexa-document>
)";
const char *kTwoColourDoc = R"(<?xml version="1.0"?>
<vexa-document version="1">
  <colors><color name="Black"/><color name="Red"/></colors>
  <paragraph-formats><format name="Body"/></paragraph-formats>
  <flow name="A" main="1" structured="0"><paragraph pgf-format="Body"><run t="x"/></paragraph></flow>
</vexa-document>
)";

} // namespace

// hold writes the given settings text to a file, points the main settings path at it and opens it.
// TearDown releases that document before the base teardown runs.
class ColorScheme : public MainSettingsTest {
protected:
    void hold(const std::string &text) {
        std::string path = writeDoc("held.fm", text);
        qf_StrAssign(&vexa_mainSettingsPath, path.c_str());
        vexa_mainSettingsDoc = vexa_OpenMainSettingsDoc(1, 1, 0);
        ASSERT_NE(vexa_mainSettingsDoc, 0u);
    }
    void TearDown() override {
        vexa_ReleaseMainSettingsDoc();
        MainSettingsTest::TearDown();
    }
};

// Loads each sample scheme in turn. Every case checks the first rule in full and the second rule's
// override flag against the table.
TEST_F(ColorScheme, EachSampleSchemeLoads) {
    hold(shippedText());
    struct Case {
        const char *category, *scheme;
        int xpath, rules, eddDefaults;
        const char *color1, *bkgd1, *attr1, *values1;
        int style1, override2;
    } cases[] = {
        {"Sample book", "By audience", 0, 2, 0, "Red", "None", "audience", "beginner", 0, 0},
        {"Sample book", "Drafts", 0, 2, 0, "Red", "None", "status", "draft", 3, 1},
        {"Sample book (XPath)", "Draft sections", 1, 3, 1, "Red", "None", VEXA_XPATH_EXPRESSIONS_ATTR,
         "//Section[@status='draft']", 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scheme);
        ASSERT_EQ(vexa_LoadColoringScheme(c.category, c.scheme, 1), VEXA_SCHEME_LOADED);
        EXPECT_EQ(vexa_colorIsXPath, c.xpath);
        EXPECT_EQ(vexa_colorIncludeEddDefaults, c.eddDefaults);
        ASSERT_EQ(vexa_colorRuleCount, c.rules);
        const VexaColorRule &r = vexa_colorRules[0];
        EXPECT_STREQ(r.colorName, c.color1);
        EXPECT_STREQ(r.bkgdColorName, c.bkgd1);
        EXPECT_EQ(r.style, c.style1);
        ASSERT_EQ(r.attrs.len, 1u);
        EXPECT_STREQ(r.attrs.val[0].name, c.attr1);
        EXPECT_EQ(values(r.attrs.val[0]), c.values1);
        EXPECT_EQ(static_cast<int>(vexa_colorRules[1].override), c.override2);
    }
    // Checks the XPath scheme, the last one loaded: its second rule keeps both expressions, joined
    // here by '|'.
    EXPECT_EQ(values(vexa_colorRules[1].attrs.val[0]), "//*[@audience='expert']|//*[self::Para or self::Item]");
}

TEST_F(ColorScheme, StyleTextsAndRuleNumbers) {
    std::string text = replaced(shippedText(), "<run t=\"1  Red\" />", "<run t=\"12 Red\" />");
    text = replaced(text, "<element tag=\"Style\">\n                    <text>\n                      <run t=\"0\" />",
                    "<element tag=\"Style\">\n                    <text>\n                      <run t=\"9\" />");
    // These two assertions confirm both replacements took effect, so a change to the shipped text
    // cannot leave the test checking the unedited document.
    ASSERT_NE(text.find("<run t=\"9\" />"), std::string::npos);
    ASSERT_NE(text.find("<run t=\"12 Red\" />"), std::string::npos);
    hold(text);
    ASSERT_EQ(vexa_LoadColoringScheme("Sample book", "By audience", 0), VEXA_SCHEME_LOADED);
    EXPECT_STREQ(vexa_colorRules[0].colorName, "Red") << "from rule 10 on the number takes three characters too";
    EXPECT_EQ(vexa_colorRules[0].style, 0) << "a style above 8 loads as 0";
}

TEST_F(ColorScheme, NamesWithQuotesFindTheirSchemeAndNeverChangeTheQuery) {
    hold(replaced(shippedText(), "By audience", "Bob's audience"));
    EXPECT_EQ(vexa_LoadColoringScheme("Sample book", "Bob's audience", 0), VEXA_SCHEME_LOADED);
    EXPECT_EQ(vexa_colorRuleCount, 2);
    // A name that tries to widen the query finds nothing.
    EXPECT_EQ(vexa_LoadColoringScheme("Sample book", "x' or 'a'='a", 0), VEXA_SCHEME_NOT_FOUND);
    EXPECT_EQ(vexa_LoadColoringScheme("Sample book", "x\" or \"a\"=\"a", 0), VEXA_SCHEME_NOT_FOUND);
    EXPECT_EQ(vexa_LoadColoringScheme("Sample book", "both ' and \"", 0), VEXA_SCHEME_NOT_FOUND);
    EXPECT_EQ(vexa_colorRuleCount, 0);
}

TEST_F(ColorScheme, RefusedAndMissingSchemes) {
    hold(shippedText());
    ASSERT_EQ(vexa_LoadColoringScheme("Sample book", "By audience", 0), VEXA_SCHEME_LOADED);
    for (const char *name : {"", "<none>", "<NONE>", QF_ERROR_SENTINEL})
        EXPECT_EQ(vexa_LoadColoringScheme("Sample book", name, 1), VEXA_SCHEME_REFUSED) << name;
    EXPECT_EQ(vexa_colorRuleCount, 2) << "a refused load changes nothing";

    EXPECT_EQ(vexa_LoadColoringScheme("Sample book", "No such scheme", 1), VEXA_SCHEME_NOT_FOUND);
    EXPECT_EQ(vexa_colorRuleCount, 0);
    EXPECT_STREQ(vexa_activeColoringScheme, "<none>");
    ASSERT_FALSE(emu::alerts().empty());
    EXPECT_NE(emu::alerts().back().text.find("The coloring scheme was not found in the main settings document."), std::string::npos);
}

TEST_F(ColorScheme, MissingColoursAreListedTextColoursFirst) {
    hold(shippedText());
    ASSERT_EQ(vexa_LoadColoringScheme("Sample book", "Drafts", 0), VEXA_SCHEME_LOADED);
    FdkObjectId black = docs::fromText(kBlackDoc);
    char *missing = nullptr;
    // Unresolved names are listed one per line, each preceded by '\n', with text colours ahead of
    // background colours. A rule whose colour is missing keeps colorId 0.
    EXPECT_EQ(vexa_ResolveRuleColors(black, &missing), 0);
    EXPECT_STREQ(missing, "\nRed\nCyan");
    EXPECT_EQ(vexa_colorRules[0].colorId, 0u);
    EXPECT_EQ(vexa_colorRules[1].colorId, FdkGetNamedObject(black, FDK_KIND_COLOR, "Black"));
    qf_StrFree(&missing);
    FdkClose(black, 1);

    FdkObjectId doc = docs::fromText(kTwoColourDoc);

    ASSERT_EQ(vexa_LoadColoringScheme("Sample book", "By audience", 0), VEXA_SCHEME_LOADED);
    EXPECT_EQ(vexa_ResolveRuleColors(doc, &missing), 0);
    // With Red now present, only the Blue background of By audience is missing.
    EXPECT_STREQ(missing, "\nBlue");
    EXPECT_EQ(vexa_colorRules[0].colorId, FdkGetNamedObject(doc, FDK_KIND_COLOR, "Red"));
    qf_StrFree(&missing);
    FdkClose(doc, 1);
}

TEST_F(ColorScheme, SpecialColourNamesAndALongMissingList) {
    // Builds 40 rules by hand. The first four carry special names: "None" and "<skip>" resolve to
    // VEXA_COLOR_LEAVE, and "<from EDD>" in any case resolves to VEXA_COLOR_FROM_EDD. Backgrounds
    // alternate "None" and "", neither of which is listed as missing.
    vexa_colorRuleCount = 40;
    vexa_colorRules = static_cast<VexaColorRule *>(calloc(40, sizeof(VexaColorRule)));
    vexa_colorLoaded = 1;
    const char *special[] = {"None", "<from EDD>", "<skip>", "<FROM edd>"};
    for (int i = 0; i < 40; i++) {
        std::string name = i < 4 ? special[i] : "Missing colour number " + std::to_string(i);
        vexa_colorRules[i].colorName = qf_StrCopy(name.c_str());
        vexa_colorRules[i].bkgdColorName = qf_StrCopy(i % 2 ? "None" : "");
    }
    FdkObjectId doc = docs::fromText(kTwoColourDoc);
    char *missing = nullptr;
    EXPECT_EQ(vexa_ResolveRuleColors(doc, &missing), 0);
    EXPECT_EQ(vexa_colorRules[0].colorId, VEXA_COLOR_LEAVE);
    EXPECT_EQ(vexa_colorRules[1].colorId, VEXA_COLOR_FROM_EDD);
    EXPECT_EQ(vexa_colorRules[2].colorId, VEXA_COLOR_LEAVE);
    EXPECT_EQ(vexa_colorRules[3].colorId, VEXA_COLOR_FROM_EDD);
    // The missing list is capped at VEXA_MISSING_COLORS_MAX and starts with rule 4, the first
    // ordinary name. Its last line still begins with the full name prefix.
    EXPECT_LE(strlen(missing), static_cast<size_t>(VEXA_MISSING_COLORS_MAX));
    EXPECT_EQ(std::string(missing).find("\nMissing colour number 4\n"), 0u);
    EXPECT_EQ(std::string(missing).rfind("\n"), std::string(missing).rfind("\nMissing colour number "));
    qf_StrFree(&missing);
    FdkClose(doc, 1);
}

TEST_F(ColorScheme, PrintsTheActiveScheme) {
    hold(shippedText());
    ASSERT_EQ(vexa_LoadColoringScheme("Sample book", "Drafts", 0), VEXA_SCHEME_LOADED);
    qf_StrAssign(&vexa_activeColoringScheme, "Drafts");
    vexa_PrintColoringSchemeParms();
    const std::string &out = emu::console();
    // Checks the printed header, the second rule's colour and style, its background, match-all and
    // override flags, and one attribute with its value.
    EXPECT_NE(out.find("\n\nName: Drafts\nType: \"Classic\" scheme"), std::string::npos);
    EXPECT_NE(out.find("\n\n____ Rule #2 ____\n\n - Color:  Black\n - Style: None"), std::string::npos);
    EXPECT_NE(out.find("\n\n - Background color:  Cyan\n - Match all:  No\n - Override:  Yes"), std::string::npos);
    EXPECT_NE(out.find("\n\n  Rule attributes:\n\n   - Attribute:  status\n     - Value:  draft"), std::string::npos);
}

TEST_F(ColorScheme, TableLoadRefusesWhatIsNotADocumentAndATable) {
    hold(shippedText());
    ASSERT_EQ(vexa_LoadColoringScheme("Sample book", "By audience", 0), VEXA_SCHEME_LOADED);
    EXPECT_EQ(vexa_LoadColoringSchemeFromTable(vexa_mainSettingsDoc, 0, "Scheme", 1, 0), 0);
    EXPECT_EQ(vexa_LoadColoringSchemeFromTable(0, 0, "Scheme", 0, 0), 0);
    EXPECT_EQ(vexa_colorRuleCount, 2) << "the previous rule table stays";
    EXPECT_STREQ(vexa_activeColoringScheme, "<none>");
    ASSERT_FALSE(emu::alerts().empty());
    EXPECT_NE(emu::alerts().back().text.find("The chosen table is not a scheme table of the required kind"), std::string::npos);
}

TEST(StyleCodes, NamesAndCodes) {
    struct Case {
        const char *name;
        int code;
    } cases[] = {{"None", 0}, {"overline", 1}, {"Strikethrough", 2}, {"UNDERLINE", 3}, {"Double UL", 4},
                 {"Double Underline", 4}, {"Change Bar", 5}, {"Numeric Underline", 6},
                 {"Numeric Underline/Change Bar", 7}, {"Num UL / Ch Bar", 7}, {"Sparkles", 0}, {"", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(vexa_StyleCodeFromName(c.name), c.code) << c.name;
    EXPECT_STREQ(vexa_StyleNameFromCode(7), "Num UL / Ch Bar");
    EXPECT_STREQ(vexa_StyleNameFromCode(8), "None");
}
