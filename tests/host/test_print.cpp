// The PDF save and the page view: the text in order with every character, hidden conditional text
// left out, colours, backgrounds, strikethrough, change bars and condition indicators where the
// words are, pages broken in order, tables, boundaries, a book's components in book order, the
// title and the XMP packet.
#include <filesystem>
#include <regex>

#include "host/emu/emu_internal.h"
#include "support/doc_builder.h"
#include "support/emu_test.h"
#include "support/print_check.h"

namespace {

// Word boxes come from the PDF in points, so their coordinates and areas are multiplied by this
// factor to find the same spot in the page-view image.
constexpr double kPngScale = 2; // page-view pixels per point

// One chapter with a run for each look under test: colour, background, strikethrough and change
// bar. It also has a run and a whole paragraph under the hidden condition Secret, and a run under
// Review, which is shown with a blue underline indicator.
const char *kStyled = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100">
  <colors><color name="Black"/><color name="White"/><color name="Red"/><color name="Blue"/><color name="Yellow"/></colors>
  <paragraph-formats><format name="Body"/><format name="Heading1"/></paragraph-formats>
  <condition-formats><condition name="Secret" shown="0"/><condition name="Review" shown="1" indicator="Underline" indicator-color="Blue"/></condition-formats>
  <element-definitions>
    <definition tag="Chapter" type="1"/>
    <definition tag="Title" type="1" paragraph-format="Heading1"/>
    <definition tag="Para" type="1" paragraph-format="Body"/>
  </element-definitions>
  <flow name="A" main="1" structured="1">
    <element tag="Chapter" unique-id="1">
      <element tag="Title" unique-id="2"><text unique-id="3"><run t="Grüße aus Köln — Ωμέγα Привет"/></text></element>
      <element tag="Para" unique-id="4"><text unique-id="5"><run t="plain "/><run t="crimson" color="Red"/><run t=" and "/><run t="highlighted" background="Yellow"/><run t=" then "/><run t="struck" strike="1"/><run t=" words."/></text></element>
      <element tag="Para" unique-id="6"><text unique-id="7"><run t="Visible text"/><run t=" secret words" conditions="Secret"/><run t=" continues."/></text></element>
      <element tag="Para" unique-id="8"><text unique-id="9"><run t="Entirely hidden paragraph." conditions="Secret"/></text></element>
      <element tag="Para" unique-id="10"><text unique-id="11"><run t="revised" change-bar="1"/></text></element>
      <element tag="Para" unique-id="12"><text unique-id="13"><run t="reviewed" conditions="Review"/></text></element>
    </element>
  </flow>
</vexa-document>
)";

// Each test gets its own temporary folder. Tear-down removes it through its native path, together
// with every PDF and image written there.
class Print : public EmuTest {
protected:
    void SetUp() override {
        EmuTest::SetUp();
        dir = docs::tempFolder();
    }
    void TearDown() override {
        std::filesystem::remove_all(emu::nativePath(dir));
        EmuTest::TearDown();
    }
    // Writes the text as a document file in the folder and opens it.
    FdkObjectId openText(const std::string &name, const std::string &text) {
        // The helper uses EXPECT rather than ASSERT because it returns a value. A failed open
        // hands back 0, with the reason from lastOpenFailure.
        docs::writeFile(dir + "\\" + name, text);
        FdkObjectId doc = docs::open(dir + "\\" + name);
        EXPECT_NE(doc, 0u) << emu::lastOpenFailure();
        return doc;
    }
    // Saves as PDF and gives the native path.
    std::string pdf(FdkObjectId docOrBook, const std::string &name) {
        // A successful save returns the saved object, so any other value fails and prints the
        // host's last failure text.
        EXPECT_EQ(docs::save(docOrBook, dir + "\\" + name, FDK_FILE_PDF), docOrBook) << emu::lastOpenFailure();
        return emu::nativePath(dir + "\\" + name);
    }
    // Text of the PDF with every run of white space made one blank.
    static std::string flat(const std::string &text) { return std::regex_replace(text, std::regex("\\s+"), " "); }
    std::string dir;
};

TEST_F(Print, PdfHoldsTheTextInOrderWithEveryCharacterAndLeavesHiddenConditionalTextOut) {
    FdkObjectId doc = openText("styled.fm", kStyled);
    std::string file = pdf(doc, "styled.pdf");
    std::string text = flat(print::pdfText(file));
    // One search across all six paragraphs proves their order. It also proves that the hidden run
    // between Visible text and continues leaves just one blank.
    EXPECT_NE(text.find("Grüße aus Köln — Ωμέγα Привет plain crimson and highlighted then struck words. Visible text "
                        "continues. revised reviewed"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    EXPECT_EQ(text.find("Entirely hidden"), std::string::npos) << text;
    // The PDF's Title is the document's file name.
    EXPECT_EQ(print::pdfInfo(file, "Title"), "styled.fm");
    // an export without a path of its own fails and leaves the document's file as it was
    EXPECT_EQ(docs::save(doc, "", FDK_FILE_PDF), 0u);
    EXPECT_EQ(FdkErrno, FDK_E_FILE_IO);
    EXPECT_EQ(docs::readFile(dir + "\\styled.fm"), kStyled);
    // the text export leaves the same text out
    ASSERT_EQ(docs::save(doc, dir + "\\styled.txt", FDK_FILE_TEXT), doc);
    // The text export writes one CRLF-ended line per shown paragraph, and the wholly hidden
    // paragraph adds no empty line.
    EXPECT_EQ(docs::readFile(dir + "\\styled.txt"),
              "Grüße aus Köln — Ωμέγα Привет\r\nplain crimson and highlighted then struck words.\r\n"
              "Visible text continues.\r\nrevised\r\nreviewed\r\n");
    // showing all conditional text prints it
    FdkSetInt(0, doc, FDK_P_DOC_SHOW_ALL_CONDITIONS, 1);
    text = flat(print::pdfText(pdf(doc, "all.pdf")));
    EXPECT_NE(text.find("Visible text secret words continues. Entirely hidden paragraph."), std::string::npos) << text;
    FdkClose(doc, 1);
}

TEST_F(Print, PdfCarriesTheXmpPacketOfTheDocument) {
    FdkObjectId doc = openText("styled.fm", kStyled);
    // The packet holds a non-ASCII value, so the verbatim match also covers how such characters
    // are stored.
    const std::string packet = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/"
                               "22-rdf-syntax-ns#'><rdf:Description about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
                               " dc:subject='Köln'/></rdf:RDF></x:xmpmeta>";
    FdkSetString(0, doc, FDK_P_DOC_XMP, packet.c_str());
    std::string file = pdf(doc, "meta.pdf");
    // The packet must appear verbatim in the PDF's metadata.
    EXPECT_NE(print::pdfMetadata(file).find(packet), std::string::npos) << print::pdfMetadata(file);
    EXPECT_EQ(print::pdfInfo(file, "Title"), "styled.fm") << "the update keeps the document information";
    EXPECT_NE(print::pdfText(file).find("crimson"), std::string::npos) << "the updated file still reads";
    FdkClose(doc, 1);
}

TEST_F(Print, PageViewShowsColoursBackgroundsStrikethroughChangeBarsAndIndicatorsWhereTheWordsAre) {
    FdkObjectId doc = openText("styled.fm", kStyled);
    std::string file = pdf(doc, "styled.pdf");
    std::string reason;
    // writePageView writes one PNG per page, named after the document with the page number, and
    // fills reason when it cannot.
    std::vector<std::string> pages = emu::writePageView(doc, dir, reason);
    ASSERT_EQ(pages, std::vector<std::string>{dir + "\\styled.fm-1.png"}) << reason;
    print::Image img = print::readPng(emu::nativePath(pages[0]));
    ASSERT_GT(img.width, 0);
    // The words' positions come from the PDF, so these checks hold only while the PDF and the page
    // view lay the page out alike. Each word must occur once.
    auto box = [&](const std::string &word) {
        std::vector<print::Box> b = print::wordBoxes(file, word);
        EXPECT_EQ(b.size(), 1u) << word;
        return b.empty() ? print::Box{} : b[0];
    };
    const uint32_t red = 0xFF0000, yellow = 0xFFFF00, blue = 0x0000FF;
    print::Box plain = box("plain"), crimson = box("crimson"), highlighted = box("highlighted"), struck = box("struck");
    print::Box revised = box("revised"), reviewed = box("reviewed");
    // At least 20 red pixels around crimson and none around plain tie the colour to the run that
    // carries it.
    EXPECT_GT(print::pixelsNear(img, crimson, kPngScale, red), 20);
    EXPECT_EQ(print::pixelsNear(img, plain, kPngScale, red), 0);
    // This is the box area in image pixels. For a box of 50 by 10 points at scale 2, 50 × 10 × 4 =
    // 2,000 pixels, of which over half must be yellow.
    double area = (highlighted.x1 - highlighted.x0) * (highlighted.y1 - highlighted.y0) * kPngScale * kPngScale;
    EXPECT_GT(print::pixelsNear(img, highlighted, kPngScale, yellow), area * 0.5);
    // No yellow around crimson shows that the background covers only its own run.
    EXPECT_EQ(print::pixelsNear(img, crimson, kPngScale, yellow), 0);
    // The struck word's ink run must exceed 0.9 while unstruck crimson stays under 0.6, so glyph
    // strokes alone cannot pass.
    EXPECT_GT(print::longestInkRun(img, struck, kPngScale), 0.9) << "a line through the struck word";
    EXPECT_LT(print::longestInkRun(img, crimson, kPngScale), 0.6);
    EXPECT_GT(print::pixelsNear(img, reviewed, kPngScale, blue), 20) << "the shown condition's indicator colour";
    // the change bar stands in the left margin beside its line only
    auto bar = [&](const print::Box &word) {
        // The margin box runs 14 to 4 points left of the word, with the word's height: a word
        // starting at x 72 gives 58 to 68.
        print::Box margin{word.page, word.x0 - 14, word.y0, word.x0 - 4, word.y1};
        return print::pixelsNear(img, margin, kPngScale, 0x000000);
    };
    EXPECT_GT(bar(revised), 10);
    // reviewed has its blue underline but no change bar, so no black appears beside it.
    EXPECT_EQ(bar(reviewed), 0);
    FdkClose(doc, 1);
}

TEST_F(Print, LongDocumentBreaksIntoPagesInOrder) {
    std::string body;
    // 300 paragraphs numbered 1 to 300, enough to need several pages.
    for (int i = 1; i <= 300; i++)
        body += "<element tag=\"Para\"><text><run t=\"Paragraph " + std::to_string(i) + " of the long document.\"/></text></element>";
    FdkObjectId doc = openText("long.fm", R"(<?xml version="1.0"?><vexa-document version="1"><paragraph-formats><format name="Body"/></paragraph-formats>
      <element-definitions><definition tag="Chapter" type="1"/><definition tag="Para" type="1" paragraph-format="Body"/></element-definitions>
      <flow name="A" main="1" structured="1"><element tag="Chapter">)" + body + "</element></flow></vexa-document>");
    std::string file = pdf(doc, "long.pdf");
    // The page count comes back as text from the PDF information and is parsed with atoi.
    int pages = std::atoi(print::pdfInfo(file, "Pages").c_str());
    EXPECT_GE(pages, 4);
    std::string reason;
    EXPECT_EQ(emu::writePageView(doc, dir, reason).size(), static_cast<size_t>(pages)) << "the view has the PDF's pages";
    int next = 1;
    for (int p = 1; p <= pages; p++) {
        std::string text = print::pdfText(file, p);
        std::smatch m;
        int onPage = 0;
        // Each number found on a page must be the next one expected, so a page break may not skip,
        // repeat or reorder a paragraph.
        for (auto it = text.cbegin(); std::regex_search(it, text.cend(), m, std::regex("Paragraph (\\d+) ")); it = m.suffix().first) {
            EXPECT_EQ(std::stoi(m.str(1)), next) << "page " << p;
            next++;
            onPage++;
        }
        // Every page but the last holds more than 10 paragraphs and the last holds at least one,
        // so no page is left nearly empty.
        EXPECT_GT(onPage, p < pages ? 10 : 0) << "page " << p;
    }
    // A value of 301 after the last page means all 300 paragraphs were seen.
    EXPECT_EQ(next, 301);
    FdkClose(doc, 1);
}

TEST_F(Print, TablesPrintTheirCellsRowByRowAndHiddenRowsGo) {
    FdkObjectId doc = docs::openFixture("sample.fm");
    std::string text = flat(print::pdfText(pdf(doc, "sample.pdf")));
    // The table prints its heading row, then each body row cell by cell, before the paragraph
    // after it.
    EXPECT_NE(text.find("Ports Name Port http 80 https 443 See ."), std::string::npos) << text;
    // Hiding the condition Internal takes the http row out, and the PDF then lacks it.
    FdkSetInt(doc, FdkGetNamedObject(doc, FDK_KIND_COND_FORMAT, "Internal"), FDK_P_COND_SHOWN, 0);
    text = flat(print::pdfText(pdf(doc, "hidden-row.pdf")));
    EXPECT_NE(text.find("Install the servernow Ports Name Port https 443"), std::string::npos) << text;
    EXPECT_EQ(text.find("http "), std::string::npos) << text;
    // element boundaries shown as tags
    FdkSetInt(0, doc, FDK_P_ELEMENT_BOUNDARIES, 2);
    text = flat(print::pdfText(pdf(doc, "tags.pdf")));
    EXPECT_NE(text.find("<Chapter><Title>Getting started</Title>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Emphasis>now</Emphasis>"), std::string::npos) << text;
    FdkClose(doc, 1);
}

TEST_F(Print, BookPdfHoldsItsComponentsInBookOrderEachFromANewPage) {
    for (const char *f : {"sample.book", "ch1.fm", "ch2.fm", "ch3.fm"})
        docs::writeFile(dir + "\\" + f, docs::readFile(docs::fixturePath(f)));
    FdkObjectId book = docs::open(dir + "\\sample.book");
    ASSERT_NE(book, 0u) << emu::lastOpenFailure();
    // an open component prints as it is now, unsaved edits included
    FdkObjectId ch2 = docs::open(dir + "\\ch2.fm");
    FdkTextRange r = FdkGetTextRange(ch2, docs::element(ch2, "Para"), FDK_P_ELEM_TEXT_RANGE);
    FdkAddText(ch2, &r.end, " Edited.");
    std::string file = pdf(book, "book.pdf");
    // Three pages, one per chapter, since each component starts a new page.
    EXPECT_EQ(print::pdfInfo(file, "Pages"), "3");
    EXPECT_EQ(print::pdfInfo(file, "Title"), "sample.book");
    const char *chapters[] = {"Chapter 1 text.", "Chapter 2 text. Edited.", "Chapter 3 text."};
    // Page p must hold chapter p's text, which fixes both the order and the page each chapter
    // starts on.
    for (int p = 1; p <= 3; p++)
        EXPECT_NE(flat(print::pdfText(file, p)).find(chapters[p - 1]), std::string::npos) << print::pdfText(file, p);
    char *path = FdkGetString(0, book, FDK_P_NAME);
    EXPECT_EQ(std::string(path), dir + "\\sample.book") << "the export leaves the book where it was";
    FdkFreeString(path);
    // An empty path would export over the book file. The save returns 0 and the book file still
    // matches its fixture.
    EXPECT_EQ(docs::save(book, "", FDK_FILE_PDF), 0u) << "not over the book file";
    EXPECT_EQ(docs::readFile(dir + "\\sample.book"), docs::readFile(docs::fixturePath("sample.book")));
    // ch2 is the session's only open document: ch1 and ch3, read just for printing, were closed
    // again.
    EXPECT_EQ(FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC), ch2) << "components read for printing are not left open";
    EXPECT_EQ(FdkGetId(0, ch2, FDK_P_DOC_NEXT_OPEN), 0u);
    // a component that cannot be read fails the save and writes nothing
    docs::writeFile(dir + "\\broken.book", "<vexa-book version=\"1\"><component path=\"ch1.fm\" type=\"512\"/>"
                                           "<component path=\"gone.fm\" type=\"512\"/></vexa-book>");
    FdkObjectId broken = docs::open(dir + "\\broken.book");
    ASSERT_NE(broken, 0u);
    // The whole save fails with FDK_E_FILE_IO and a reason naming gone.fm, and no PDF file is left
    // behind.
    EXPECT_EQ(docs::save(broken, dir + "\\broken.pdf", FDK_FILE_PDF), 0u);
    EXPECT_EQ(FdkErrno, FDK_E_FILE_IO);
    EXPECT_NE(emu::lastOpenFailure().find("gone.fm cannot be read"), std::string::npos) << emu::lastOpenFailure();
    EXPECT_FALSE(std::filesystem::exists(emu::nativePath(dir + "\\broken.pdf")));
    FdkClose(broken, 1);
    FdkClose(ch2, 1);
    FdkClose(book, 1);
}

TEST_F(Print, ABookKeepsItsMetadataPacketAndSavesAsOneXmlFile) {
    for (const char *f : {"sample.book", "ch1.fm", "ch2.fm", "ch3.fm"})
        docs::writeFile(dir + "\\" + f, docs::readFile(docs::fixturePath(f)));
    FdkObjectId book = docs::open(dir + "\\sample.book");
    ASSERT_NE(book, 0u) << emu::lastOpenFailure();
    const std::string packet = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF/></x:xmpmeta>";
    // The book carries its own XMP packet, set the same way as a document's.
    FdkSetString(0, book, FDK_P_DOC_XMP, packet.c_str());
    EXPECT_NE(print::pdfMetadata(pdf(book, "book.pdf")).find(packet), std::string::npos) << "the book's PDF carries it";
    // Saving to copy.book and reopening it shows that the packet is written to the book file and
    // read back.
    EXPECT_EQ(docs::save(book, dir + "\\copy.book"), book);
    FdkClose(book, 1);
    book = docs::open(dir + "\\copy.book");
    char *kept = FdkGetString(0, book, FDK_P_DOC_XMP);
    EXPECT_EQ(std::string(kept), packet) << "kept across save and reopen";
    FdkFreeString(kept);
    // XML: the components' element trees in book order under one Book element; the book stays.
    EXPECT_EQ(docs::save(book, dir + "\\book.xml", FDK_FILE_XML), book) << emu::lastOpenFailure();
    std::string xml = docs::readFile(dir + "\\book.xml");
    size_t c1 = xml.find("Chapter 1 text."), c2 = xml.find("Chapter 2 text."), c3 = xml.find("Chapter 3 text.");
    // The first <Book> must be directly followed by a Chapter element, so the components' trees
    // sit straight under the Book element.
    EXPECT_EQ(xml.find("<Book><Chapter"), xml.find("<Book>")) << xml;
    // Because npos is the largest value, c1 < c2 < c3 with c3 found proves all three chapters
    // appear, in book order.
    EXPECT_TRUE(c1 < c2 && c2 < c3 && c3 != std::string::npos) << xml;
    char *path = FdkGetString(0, book, FDK_P_NAME);
    // The XML export leaves the book's name at copy.book.
    EXPECT_EQ(std::string(path), dir + "\\copy.book");
    FdkFreeString(path);
    // A book refuses the text type with FDK_E_UNSUPPORTED.
    EXPECT_EQ(docs::save(book, dir + "\\book.txt", FDK_FILE_TEXT), 0u) << "no other file types for a book";
    EXPECT_EQ(FdkErrno, FDK_E_UNSUPPORTED);
    FdkClose(book, 1);
}

} // namespace
