// Fixture for the scheme-table readers and loaders: the English messages, the XPath engine with
// its error report template in the plug-in's folder, documents of scheme tables, and the active
// schemes freed again after each test.
#ifndef VEXA_TEST_SCHEME_TABLE_FIXTURE_H
#define VEXA_TEST_SCHEME_TABLE_FIXTURE_H

#include <string>
#include <vector>

#include "coloring/vexa_color_scheme.h"
#include "coloring/vexa_validation.h"
#include "doc_builder.h"
#include "emu_test.h"
#include "filtering/vexa_filter_scheme.h"
#include "foundation/qf_debug_log.h"
#include "foundation/qf_lists.h"
#include "foundation/qf_strings.h"
#include "foundation/qf_translate.h"
#include "plugin/vexa_active_schemes.h"
#include "plugin/vexa_messages.h"
#include "plugin/vexa_scheme_tables.h"
#include "scheme_table_doc.h"
#include "xpath/xpath_parser.h"

class SchemeTableTest : public EmuTest {
protected:
    void SetUp() override {
        // Names an earlier test left set are not this test's blocks.
        for (char **name : {&vexa_activeCategory, &vexa_activeColoringScheme, &vexa_activeFilterScheme,
                            &vexa_activeValidationScheme})
            qf_StrFree(name);
        EmuTest::SetUp();
        folder = docs::tempFolder();
        emu::setClientDir(folder);
        std::string resources = std::string(VEXA_SOURCE_DIR) + "/resources/";
        for (const char *f : {"XPath_Error_Report_Template.fm", "VEXA_Strings_General_English.fm"})
            docs::writeFile(folder + "\\" + f, docs::readFile(resources + f));
        qf_TranslationInit("VEXA", "", "English");
        qf_debugMode = 0;
        xpath_Init(0, 1000, 0);
        for (char **name : {&vexa_activeCategory, &vexa_activeColoringScheme, &vexa_activeFilterScheme,
                            &vexa_activeValidationScheme})
            qf_StrAssign(name, VEXA_NONE);
    }
    void TearDown() override {
        vexa_FreeValidationScheme();
        vexa_FreeFilterRows();
        vexa_FreeColorRules();
        vexa_FreeSchemeDocs();
        for (char **name : {&vexa_activeCategory, &vexa_activeColoringScheme, &vexa_activeFilterScheme,
                            &vexa_activeValidationScheme})
            qf_StrFree(name);
        vexa_FreeMessageTexts();
        xpath_Shutdown();
        qf_TranslationShutdown();
        EmuTest::TearDown();
    }
    // The document of the tables, opened from a file of the test's folder.
    FdkObjectId open(const std::vector<tables::Table> &list, const std::string &name = "tables.fm") {
        std::string path = folder + "\\" + name;
        docs::writeFile(path, tables::document(list));
        return docs::open(path);
    }
    // The document's tables in table order.
    static std::vector<FdkObjectId> tablesOf(FdkObjectId doc) {
        std::vector<FdkObjectId> out;
        for (FdkObjectId t = FdkGetId(0, doc, FDK_P_DOC_FIRST_TABLE); t; t = FdkGetId(doc, t, FDK_P_TABLE_NEXT))
            out.push_back(t);
        return out;
    }
    // The beginning of a message's English text, up to its first value.
    static std::string english(const char *id) {
        std::string text = vexa_EnglishMessageText(id);
        size_t cut = text.find_first_of("%\\");
        return text.substr(0, cut == std::string::npos ? text.size() : cut);
    }
    // Every alert text shown since the last call.
    std::string alertsSince() {
        std::string out;
        const auto &a = emu::alerts();
        for (; seen < a.size(); seen++)
            out += a[seen].text + "\n";
        return out;
    }
    // The open XPath error report's content, "" when none is open.
    static std::string reportText() {
        for (FdkObjectId d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC); d; d = FdkGetId(0, d, FDK_P_DOC_NEXT_OPEN)) {
            char *title = FdkGetString(0, d, FDK_P_DOC_TITLE);
            bool report = xpath_errorReportPath && qf_StrIEqual(title, xpath_errorReportPath);
            FdkFreeString(title);
            if (report)
                return emu::dumpDocument(d);
        }
        return "";
    }
    static std::string join(const FdkStrings &list) {
        std::string out;
        for (uint32_t i = 0; i < list.len; i++)
            out += (i ? "|" : "") + std::string(list.val[i]);
        return out;
    }

    std::string folder;
    size_t seen = 0;
};

#endif
