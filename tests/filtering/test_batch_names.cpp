// Batch output names: the report name from the clock, the scheme folders and output file names,
// and scheme names from a data file that never leave the output folder.
#include <string>

#include "filtering/vexa_batch.h"
#include "filtering/vexa_filtering.h"
#include "foundation/qf_strings.h"
#include "plugin/vexa_local_settings.h"
#include "support/doc_builder.h"
#include "support/emu_test.h"
#include "xpath/xpath_entry.h"

namespace {

// Tests the batch naming functions directly, without dialogs. The report name is expanded from a
// pattern and the emulator's clock. The folder and file names are built from patterns, with scheme
// numbers looked up by position in a settings document built from XML. The fixture starts the
// XPath library and frees the report pattern after each test.
class BatchNames : public EmuTest {
protected:
    void SetUp() override {
        EmuTest::SetUp();
        xpath_Init(0, 1000, 0);
    }
    void TearDown() override {
        qf_StrFree(&vexa_bfReportPattern);
        xpath_Shutdown();
        EmuTest::TearDown();
    }
    // Takes ownership of a returned heap string, frees it, and turns null into "(null)" so a null
    // result fails a comparison visibly.
    static std::string str(char *heap) {
        std::string s = heap ? heap : "(null)";
        qf_StrFree(&heap);
        return s;
    }
    // A main settings document with the filter schemes of two categories.
    FdkObjectId schemeData() {
        // Position sets the number: in Docs, Beta is 2, Ninth 9, Tenth 10 and ..\evil 11. Solo is
        // 1 in the category whose name holds an apostrophe.
        std::string xml = "<Settings><SchemeCategories><SchemeCategory><CategorySettings><Name>Docs</Name></CategorySettings>"
                          "<FilterSchemes>";
        for (const char *n : {"Alpha", "Beta", "Gamma", "D4", "E5", "F6", "G7", "H8", "Ninth", "Tenth", "..\\evil"})
            xml += std::string("<Scheme><SchemeSettings><Name>") + n + "</Name></SchemeSettings></Scheme>";
        xml += "</FilterSchemes></SchemeCategory><SchemeCategory><CategorySettings><Name>It's other</Name>"
               "</CategorySettings><FilterSchemes><Scheme><SchemeSettings><Name>Solo</Name></SchemeSettings></Scheme>"
               "</FilterSchemes></SchemeCategory></SchemeCategories></Settings>";
        return docs::fromXml(xml);
    }
};

TEST_F(BatchNames, ReportNameFromTheClock) {
    // A one-hour offset makes local time differ from UTC, so the expected hour 19 shows that local
    // time is used.
    emu::setUtcOffset(3600);
    emu::setClock(1773079507); // 2026-03-09 18:05:07 UTC, 19:05:07 local
    struct C {
        const char *pattern, *name;
    } cases[] = {
        {"Batch_filter_report_<year>_<month>_<day>__<hour>_<min>_<sec>.fm", "Batch_filter_report_2026_03_09__19_05_07.fm"},
        {"<YEAR>-<Month>-<DAY> <minute>m<second>s <min><min>", "2026-03-09 05m07s 0505"},
        {"report.fm", "report.fm"},
        {"<years> <hour", "<years> <hour"},
        {"", ""},
    };
    // Tags match in any case, minute and second work as well as min and sec, and a tag can repeat.
    // Unknown or unclosed tags stay as written, and an empty pattern gives an empty name.
    for (const C &c : cases) {
        qf_StrAssign(&vexa_bfReportPattern, c.pattern);
        EXPECT_EQ(str(vexa_ExpandDatePattern()), c.name) << c.pattern;
    }
    // Resets the emulator clock so later tests do not see this fixed time.
    emu::setClock(0);
}

TEST_F(BatchNames, FolderAndFileNamePatterns) {
    FdkObjectId doc = schemeData();
    struct F {
        const char *category, *scheme, *pattern, *folder;
    } folders[] = {
        {"Docs", "Beta", "out_<scheme_name>", "out_Beta"},
        {"Docs", "Beta", "<SCHEME_NUM>_<Scheme_Name>", "02_Beta"},
        {"Docs", "ninth", "<scheme_num>", "09"}, // found ignoring case
        {"Docs", "Tenth", "<scheme_num>-<scheme_num>", "10-10"},
        {"Docs", "Missing", "<scheme_num>", "00"},
        {"It's other", "Solo", "<scheme_num> <folder_name>", "01 <folder_name>"},
        {"Docs", "Alpha", "fixed", "fixed"},
    };
    // Numbers are two digits, zero-padded: Beta 02, ninth 09 (matched ignoring case), Missing 00.
    // <folder_name> stays literal in a folder pattern.
    for (const F &f : folders)
        EXPECT_EQ(str(vexa_MakeBatchOutputFolderName(doc, f.category, f.scheme, f.pattern)), f.folder) << f.pattern;

    struct N {
        const char *file, *scheme;
        int number;
        const char *folder, *pattern, *name;
    } files[] = {
        {"guide.book", "Beta", 2, "out_Beta", "<src_file_name>", "guide"},
        {"guide.v2.book", "Beta", 2, "out_Beta", "<SRC_FILE_NAME>", "guide.v2"},
        {"noext", "Beta", 2, "out_Beta", "[<src_file_name>]", "[]"},
        {"C:\\books.v1\\guide", "Beta", 2, "f", "<src_file_name>", ""},
        {"guide.book", "Beta", 9, "out_Beta", "<folder_name>-<scheme_num>-<scheme_name>", "out_Beta-09-Beta"},
        {"guide.book", "Beta", 10, "f", "<scheme_num>", "10"},
        {"guide.book", "Beta", 2, "f", "<book_name>", "<book_name>"},
    };
    // <src_file_name> drops only the last extension, so guide.v2.book gives guide.v2. A name whose
    // last part has no dot gives an empty name, as noext and the path whose only dot is in a
    // folder show. <book_name> stays literal.
    for (const N &n : files)
        EXPECT_EQ(str(vexa_MakeBatchFileName(n.file, n.scheme, n.number, n.folder, n.pattern)), n.name) << n.pattern;

    // Only scheme_name and scheme_num, in any case, count as scheme placeholders.
    for (const char *p : {"<scheme_name>", "x<SCHEME_NUM>", "a <Scheme_Name> b"})
        EXPECT_EQ(vexa_PatternHasSchemePlaceholder(p), 1) << p;
    for (const char *p : {"", "<scheme>", "<folder_name>", "<scheme_number>"})
        EXPECT_EQ(vexa_PatternHasSchemePlaceholder(p), 0) << p;
    FdkClose(doc, 1);
}

TEST_F(BatchNames, SchemeNamesStayOneNameInsideTheOutputFolder) {
    FdkObjectId doc = schemeData();
    struct S {
        const char *scheme, *folder;
    } cases[] = {
        {"..\\evil", "out_.._evil"}, {"../../etc", "out_.._.._etc"}, {"..", "out___"}, {".", "out__"},
        {"", "out__"},              {"a:b*c?\"<>|", "out_a_b_c_____"}, {"tail. ", "out_tail._"},
        {"con", "out__con"},        {"Nul.txt", "out__Nul.txt"},      {"Beta", "out_Beta"},
        {"Aux .x", "out__Aux .x"},  {"lpt9", "out__lpt9"},            {"COM10", "out_COM10"},
    };
    // Separators, reserved characters and a trailing space each become one underscore. A name of
    // only dots becomes one underscore per dot, and an empty name becomes one underscore. con,
    // Nul.txt, Aux .x and lpt9 get a leading underscore even with an extension, while COM10 does
    // not.
    for (const S &c : cases) {
        std::string folder = str(vexa_MakeBatchOutputFolderName(doc, "Docs", c.scheme, "out_<scheme_name>"));
        EXPECT_EQ(folder, c.folder) << c.scheme;
    }
    // Alone in the pattern, such a name never becomes the source folder or its parent.
    for (const char *bad : {"..", ".", "", "\\", "/"}) {
        std::string folder = str(vexa_MakeBatchOutputFolderName(doc, "Docs", bad, "<scheme_name>"));
        EXPECT_NE(folder, "");
        EXPECT_EQ(folder.find_first_of("\\/"), std::string::npos) << bad;
        EXPECT_NE(folder.find_first_not_of('.'), std::string::npos) << bad;
    }
    // The number of a scheme with such a name is still its place among the schemes.
    EXPECT_EQ(str(vexa_MakeBatchOutputFolderName(doc, "Docs", "..\\evil", "<scheme_num>")), "11");
    // The file name builder also replaces the backslash, giving .._x.
    EXPECT_EQ(str(vexa_MakeBatchFileName("g.book", "..\\x", 1, "f", "<scheme_name>")), ".._x");
    FdkClose(doc, 1);
}

// The settings document reports kind 2, while no document or a plain one reports 0. The listing
// finds Solo under the apostrophe category, and lists nothing for the second argument set or for
// the plain document.
TEST_F(BatchNames, ConfigDocumentKindsAndSchemeLists) {
    FdkObjectId doc = schemeData();
    EXPECT_EQ(vexa_GetConfigDocKind(doc, 2), 2);
    EXPECT_EQ(vexa_GetConfigDocKind(0, 2), 0);
    FdkStrings names = vexa_ListConfigSchemeNames(doc, "It's other", 0, 2, vexa_bfSchemeTypes, 0, 0);
    ASSERT_EQ(names.len, 1u);
    EXPECT_STREQ(names.val[0], "Solo");
    FdkFreeStrings(&names);
    names = vexa_ListConfigSchemeNames(doc, "Docs", 5, 2, 3, 0, 0);
    EXPECT_EQ(names.len, 0u);
    FdkFreeStrings(&names);
    FdkObjectId plain = docs::fromXml("<Doc><Para>text</Para></Doc>");
    EXPECT_EQ(vexa_GetConfigDocKind(plain, 2), 0);
    names = vexa_ListConfigSchemeNames(plain, "Docs", 0, 2, 3, 0, 0);
    EXPECT_EQ(names.len, 0u);
    FdkFreeStrings(&names);
    FdkClose(plain, 1);
    FdkClose(doc, 1);
}

} // namespace
