// Storing a custom filter scheme into the held main settings document: a new scheme, one that
// exists (with and without overwrite), a missing category (with and without create), and the
// refusals, each of which leaves the document as it was.
#include <gtest/gtest.h>

#include "editors/vexa_editors.h"
#include "filtering/vexa_filter_scheme.h"
#include "foundation/qf_lists.h"
#include "plugin/vexa_main_settings.h"
#include "support/main_settings_fixture.h"
#include "xpath/xpath_entry.h"

namespace {

class CustomSchemeStore : public MainSettingsTest {
protected:
    void SetUp() override {
        MainSettingsTest::SetUp();
        vexa_mainSettingsDoc = vexa_OpenMainSettingsDoc(1, 1, 0);
        ASSERT_NE(vexa_mainSettingsDoc, 0u);
        // The active rows: product A or no product, tokenized values.
        vexa_FreeFilterRows();
        qf_AttrListAdd(&vexa_filterRows);
        vexa_filterRows.val[0].name = qf_StrCopy("product");
        qf_StrListAppend(&vexa_filterRows.val[0].values, "<no value>");
        qf_StrListAppend(&vexa_filterRows.val[0].values, "A");
        vexa_filterIsXPath = 0;
        vexa_filterSpaceDelimited = 1;
    }
    void TearDown() override {
        vexa_ReleaseMainSettingsDoc();
        vexa_FreeFilterRows();
        vexa_filterIsXPath = vexa_filterSpaceDelimited = 0;
        MainSettingsTest::TearDown();
    }
    // The values of a query over the held document, joined by "|".
    static std::string values(const std::string &query) {
        FdkStrings found = xpath_FindAllValues(vexa_mainSettingsDoc, 0, 0, query.c_str(), 0);
        std::string out;
        for (uint32_t i = 0; i < found.len; i++)
            out += (i ? "|" : "") + std::string(found.val[i]);
        qf_StrListFree(&found);
        return out;
    }
    static std::string alertText() { return emu::alerts().empty() ? "" : emu::alerts().back().text; }
};

TEST_F(CustomSchemeStore, StoresOverwritesAndRefuses) {
    const std::string names = "//SchemeCategory[CategorySettings/Name='%']/FilterSchemes/Scheme/SchemeSettings/Name";
    auto schemesOf = [&](const std::string &category) {
        std::string q = names;
        q.replace(q.find('%'), 1, category);
        return values(q);
    };
    struct Case {
        const char *category, *scheme;
        int create, overwrite, stored;
        const char *message; // part of the message shown, "" none
        const char *schemesAfter;
    } cases[] = {
        {"Custom", "Mine", 0, 0, 0, "could not be found or created", ""},
        {"Custom", "Mine", 1, 0, 1, "", "Mine"},
        {"Custom", "Mine", 1, 0, 0, "already exists in the category", "Mine"},
        {"Custom", "Mine", 1, 1, 1, "", "Mine"},
        {"Sample book", "Product A", 0, 0, 0, "already exists in the category", "Product A"},
        {"Sample book", "Second", 0, 0, 1, "", "Product A|Second"},
        {"Both ' and \"", "X", 1, 0, 0, "could not be found or created", ""},
    };
    for (const Case &c : cases) {
        emu::clearAlerts();
        EXPECT_EQ(vexa_SaveCustomFilterScheme(c.category, c.scheme, c.create, c.overwrite, 1), c.stored)
            << c.category << "/" << c.scheme;
        if (*c.message) {
            EXPECT_NE(alertText().find(c.message), std::string::npos) << alertText();
        } else {
            EXPECT_TRUE(emu::alerts().empty()) << alertText();
        }
        if (std::string(c.category).find('\'') == std::string::npos) {
            EXPECT_EQ(schemesOf(c.category), c.schemesAfter) << c.category << "/" << c.scheme;
        }
    }
    // One category Custom, its scheme once, with the rows and flags in the stored layout.
    EXPECT_EQ(values("//SchemeCategories/SchemeCategory/CategorySettings/Name[.='Custom']"), "Custom");
    EXPECT_EQ(values("//SchemeCategory[CategorySettings/Name='Custom']/*[self::FilterSchemes or self::ColoringSchemes "
                     "or self::ValidationSchemes]/../CategorySettings/Name"),
              "Custom");
    std::string scheme = "//SchemeCategory[CategorySettings/Name='Custom']/FilterSchemes/Scheme";
    EXPECT_EQ(values(scheme + "/SchemeSettings/SpaceDelimitedVals"), "True");
    EXPECT_EQ(values(scheme + "/SchemeSettings/IgnoreCaseSensitivity"), "False");
    EXPECT_EQ(values(scheme + "/Attribute/Name"), "product");
    EXPECT_EQ(values(scheme + "/Attribute/Value"), "<no value>|A");

    // The stored scheme loads back as the active filter scheme.
    vexa_FreeFilterRows();
    EXPECT_EQ(vexa_LoadFilterScheme(0, "Custom", "Mine", 0), 1);
    ASSERT_EQ(vexa_filterRows.len, 1u);
    EXPECT_EQ(vexa_filterRows.val[0].values.len, 2u);

    vexa_filterIsXPath = 1;
    emu::clearAlerts();
    EXPECT_EQ(vexa_SaveCustomFilterScheme("Custom", "Other", 1, 0, 1), 0);
    EXPECT_NE(alertText().find("Only classic filter schemes"), std::string::npos) << alertText();
    vexa_filterIsXPath = 0;
    FdkObjectId held = vexa_mainSettingsDoc;
    vexa_mainSettingsDoc = 0;
    EXPECT_EQ(vexa_SaveCustomFilterScheme("Custom", "Other", 1, 0, 0), 0);
    vexa_mainSettingsDoc = held;
    EXPECT_EQ(schemesOf("Custom"), "Mine");
}

} // namespace
