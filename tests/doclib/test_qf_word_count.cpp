// Word count: separators, hyphens, numbers, letters beyond ASCII, tables, master pages and books.
#include <string>
#include <vector>

#include "doclib/qf_session_docs.h"
#include "doclib/qf_word_count.h"
#include "doclib_fixture.h"
#include "foundation/qf_dialogs.h"
#include "foundation/qf_status_window.h"
#include "host/fdk_client.h"

namespace {

// A document whose main flow holds one paragraph per text.
std::string docWith(const std::vector<std::string> &texts, const std::string &more = "") {
    // Defines the element types, then puts each text in the Doc root as a P paragraph with format
    // Body. The extra markup in `more` goes inside Doc after the paragraphs. Texts are not
    // escaped.
    std::string out = "<vexa-document version=\"1\"><element-definitions>"
                      "<definition tag=\"Doc\" type=\"1\"/><definition tag=\"P\" type=\"1\" paragraph-format=\"Body\"/>"
                      "<definition tag=\"Table\" type=\"8\"/><definition tag=\"Title\" type=\"9\"/>"
                      "<definition tag=\"Body\" type=\"11\"/><definition tag=\"Row\" type=\"13\"/>"
                      "<definition tag=\"Cell\" type=\"14\"/></element-definitions>"
                      "<flow name=\"A\" main=\"1\" structured=\"1\"><element tag=\"Doc\">";
    for (const std::string &t : texts)
        out += "<element tag=\"P\"><text><run t=\"" + t + "\"/></text></element>";
    return out + more + "</element></flow></vexa-document>";
}

class WordCount : public DoclibTest {};

TEST_F(WordCount, SeparatorsTable) {
    struct Case {
        std::vector<std::string> texts;
        int words;
    } cases[] = {
        {{"can't stop"}, 2},                // the apostrophe joins
        {{"well-known fact"}, 3},           // a hyphen separates
        {{"snake_case name"}, 2},           // an underscore joins
        {{"Pi is 3.14, roughly 42"}, 6},    // digits are word characters; the point separates
        {{"ends without a stop"}, 4},       // the last word counts once at the paragraph end
        {{"  spaced   out  "}, 2},
        {{"... -- !?"}, 0},
        {{"one", "two three", ""}, 3},      // paragraph ends end words
        {{"日本語 text"}, 2},                // code points above 255 are word characters
        {{"Grüße aus Müller's café"}, 4},   // Latin-1 letters belong to words
        {{"price: 5 × 3 ÷ 2"}, 4},          // the multiplication and division signs separate
    };
    // Each case gets a document of its own, which is closed after counting. The failure message
    // shows the first text.
    for (const Case &c : cases) {
        FdkObjectId doc = docs::fromText(docWith(c.texts));
        EXPECT_EQ(qf_CountDocWords(doc), c.words) << c.texts[0];
        FdkClose(doc, 1);
    }
    // A null document counts as 0 words.
    EXPECT_EQ(qf_CountDocWords(0), 0);
}

TEST_F(WordCount, SeparatorTest) {
    // Returns 1 for a separator and 0 for a word character. An empty string counts as a separator.
    const std::pair<const char *, int> cases[] = {
        {"a", 0}, {"'", 0}, {"_", 0}, {"9", 0}, {"é", 0}, {"日", 0}, {"-", 1}, {" ", 1}, {".", 1}, {"", 1}, {"×", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qf_IsWordSeparator(c.first), c.second) << c.first;
}

TEST_F(WordCount, TablesCountTitleAndFlaggedRowsTextLinesCountOnBodyPages) {
    // The title "Colour table" counts 2 words and the flagged first row counts 3 (red, green
    // apple). The unflagged second row is not counted.
    std::string table = "<element tag=\"Table\"><element tag=\"Title\"><text><run t=\"Colour table\"/></text></element>"
                        "<element tag=\"Body\">"
                        "<element tag=\"Row\" flag1254=\"1\"><element tag=\"Cell\"><text><run t=\"red\"/></text></element>"
                        "<element tag=\"Cell\"><text><run t=\"green apple\"/></text></element></element>"
                        "<element tag=\"Row\"><element tag=\"Cell\"><text><run t=\"not counted\"/></text></element>"
                        "<element tag=\"Cell\"/></element></element></element>";
    std::string text = docWith({"Intro text"}, table);
    // A flow on a master page is no body text.
    text.insert(text.find("</vexa-document>"), "<flow name=\"Head\" structured=\"0\" master-page=\"Left\">"
                                               "<paragraph><run t=\"Running header words\"/></paragraph></flow>");
    // Text lines count on body pages only, each ending its last word.
    text.insert(text.find("<flow name=\"A\""), "<graphics><graphic kind=\"18\" text=\"Callout words here\"/>"
                                                "<graphic kind=\"18\" text=\"Logo text\" master-page=\"Left\"/>"
                                                "<graphic kind=\"18\" text=\"and more\"/></graphics>");
    FdkObjectId doc = docs::fromText(text);
    // Intro 2, title 2, flagged row 3, the first callout 3 and "and more" 2. The master-page
    // header and the master-page logo text add nothing.
    EXPECT_EQ(qf_CountDocWords(doc), 2 + 2 + 3 + 3 + 2);
    // The word in progress before a table resumes after it.
    qf_wordCount = 0;
    qf_inWord = 0;
    // "half" is left open as a word. The table anchor adds the table's 5 words, and the paragraph
    // end then closes "half" for 1 more, giving 6.
    FdkTextItem str{0, FDK_TEXT_STRING, {}};
    str.u.sdata = const_cast<char *>("half");
    FdkTextItem anchor{4, FDK_TEXT_TABLE_ANCHOR, {}};
    anchor.u.idata = static_cast<int32_t>(FdkGetId(0, doc, FDK_P_DOC_FIRST_TABLE));
    FdkTextItem end{4, FDK_TEXT_PGF_END, {}};
    for (const FdkTextItem *item : {&str, &anchor, &end})
        qf_CountItemWords(doc, item, 0);
    EXPECT_EQ(qf_wordCount, 5 + 1);
    FdkClose(doc, 1);
}

// The status window's lines live for the session: allocated before the leak count starts.
class BookWordCount : public DoclibTest {
protected:
    void SetUp() override {
        // Dialog results are set up before the base SetUp, so memory that lives for the session is
        // not taken as a leak.
        qf_InitDialogResults();
        DoclibTest::SetUp();
        F_ApiClientInit(FDK_KIT_VERSION);
    }
    void TearDown() override {
        // The plugin is unloaded only after the base TearDown has run its checks.
        DoclibTest::TearDown();
        emu::unloadPlugin();
    }
    // Keeps the status log lines that start with "item 2: Processing:" and removes the 8-character
    // "item 2: " prefix.
    std::vector<std::string> statusLine2() {
        std::vector<std::string> out;
        for (const std::string &l : emu::modelessLog())
            if (l.rfind("item 2: Processing:", 0) == 0)
                out.push_back(l.substr(8));
        return out;
    }
};

TEST_F(BookWordCount, OpenChaptersOnlyOrAllWithTheClosedOnesOpenedAndClosedAgain) {
    std::string dir = bookFolder();
    FdkObjectId book = docs::open(dir + "\\sample.book");
    ASSERT_NE(book, 0u);
    FdkObjectId ch1 = docs::open(dir + "\\ch1.fm");
    FdkObjectId ch2 = docs::open(dir + "\\ch2.fm");
    // Each chapter is counted on its own, so the book totals can be checked against the sum.
    int ch1Words = qf_CountDocWords(ch1), ch2Words = qf_CountDocWords(ch2);
    ASSERT_GT(ch1Words, 0);
    ASSERT_GT(ch2Words, 0);
    FdkObjectId ch3 = docs::open(dir + "\\ch3.fm");
    int ch3Words = qf_CountDocWords(ch3);
    // ch3 is closed again, so it is the one chapter not open when the book is counted.
    FdkClose(ch3, 1);
    // With an active book set, a book id of 0 falls back to it.
    FdkSetId(0, 0, FDK_P_SESS_ACTIVE_BOOK, book);

    // A yes to the question counts only the open chapters, then reports the total and names ch3 as
    // uncounted.
    emu::answerAlerts({true});
    EXPECT_EQ(qf_CountBookWords(0, 0, 1), ch1Words + ch2Words);
    ASSERT_EQ(emu::alerts().size(), 2u);
    EXPECT_EQ(emu::alerts()[0].text, "Some book chapters are not open and will not be counted. Do you want to continue?");
    EXPECT_EQ(emu::alerts()[1].text, std::to_string(ch1Words + ch2Words) +
                                         " words counted in book.\n\nNOTE: The following files could not be opened "
                                         "and were not counted:\n\n - ch3.fm");
    EXPECT_EQ(statusLine2(), (std::vector<std::string>{"Processing:  ch1.fm", "Processing:  ch2.fm"}));
    // The status dialog is gone after the count.
    EXPECT_EQ(qf_statusDialog, 0u);

    emu::clearAlerts();
    emu::answerAlerts({false});
    // A no stops the count at 0 after the question alone.
    EXPECT_EQ(qf_CountBookWords(book, 0, 1), 0);
    EXPECT_EQ(emu::alerts().size(), 1u);

    emu::clearAlerts();
    // With the second argument 1, closed chapters are opened for the count, and with the third 0
    // no alert appears.
    EXPECT_EQ(qf_CountBookWords(book, 1, 0), ch1Words + ch2Words + ch3Words);
    EXPECT_TRUE(emu::alerts().empty());
    EXPECT_EQ(qf_GetDocByPath((dir + "\\ch3.fm").c_str()), 0u); // opened for the count, closed again

    // A cancel ends the count at once.
    emu::pressEscAtPoll(1);
    // An Escape at the first poll cancels: the result is 0, ch3 is closed again and the status
    // dialog is removed.
    emu::answerAlerts({true});
    EXPECT_EQ(qf_CountBookWords(book, 1, 1), 0);
    EXPECT_EQ(emu::alerts().back().text, "Operation cancelled.");
    EXPECT_EQ(qf_GetDocByPath((dir + "\\ch3.fm").c_str()), 0u);
    EXPECT_EQ(qf_statusDialog, 0u);
}

TEST_F(BookWordCount, WithoutABook) {
    // Without an active book, 0 is returned. The alert appears only when the third argument is 1.
    EXPECT_EQ(qf_CountBookWords(0, 0, 1), 0);
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_EQ(emu::alerts()[0].text, "No active book. Cannot continue.");
    EXPECT_EQ(qf_CountBookWords(0, 0, 0), 0);
    EXPECT_EQ(emu::alerts().size(), 1u);
}

} // namespace
