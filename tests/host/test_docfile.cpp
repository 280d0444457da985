// The document file format: round trips, plain XML, refused files.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/emu/emu_internal.h"
#include "support/doc_builder.h"
#include "support/emu_test.h"
#include "support/print_check.h"

namespace {

// Adds no members of its own, so each test here runs with only what EmuTest provides.
class DocFile : public EmuTest {};

// Two checks that catch different faults: equal dumps show the reader rebuilds the model the
// writer saw, and equal bytes across a second save show the writer puts the same model out the
// same way each time, in the same order and with the same ids.
TEST_F(DocFile, SavedDocumentReloadsToTheSameModelAndSavesByteIdentically) {
    FdkObjectId doc = docs::openFixture("sample.fm");
    ASSERT_NE(doc, 0u);
    std::string dir = docs::tempFolder();
    std::string first = dir + "\\first.fm", second = dir + "\\second.fm";
    // docs::save hands back the saved object on success and 0 on failure, so comparing with doc
    // asserts the save worked.
    ASSERT_EQ(docs::save(doc, first), doc);
    // The dump is taken after the save and before the close, so it describes exactly the model
    // that went into first.fm.
    std::string dump = emu::dumpDocument(doc);
    FdkClose(doc, 1);

    // Reopened from the file just written, not from the fixture, so the comparison below tests the
    // writer and the reader together.
    FdkObjectId again = docs::open(first);
    ASSERT_NE(again, 0u) << emu::lastOpenFailure();
    EXPECT_EQ(emu::dumpDocument(again), dump);
    ASSERT_EQ(docs::save(again, second), again);
    // The second file is written from a document that was itself loaded from a save; identical
    // bytes mean a load and save cycle is stable.
    EXPECT_EQ(docs::readFile(first), docs::readFile(second));
    // Every kind of content survived: a spot check of what the dump does not show.
    FdkObjectId para = docs::element(again, "Para");
    // The id must come back as 4 after the save and reopen; an open that renumbered elements would
    // still give an equal dump but fail here.
    EXPECT_EQ(FdkGetInt(again, para, FDK_P_UNIQUE_ID), 4);
    FdkObjectId xref = FdkGetId(0, again, FDK_P_DOC_FIRST_XREF);
    // The string comes back allocated for the caller, who must release it with FdkFreeString, as
    // done right after the check.
    char *file = FdkGetString(again, xref, FDK_P_XREF_FILE);
    EXPECT_STREQ(file, "ch2.fm");
    FdkFreeString(file);
    FdkClose(again, 1);
}

TEST_F(DocFile, EditsSurviveSaveAndReopen) {
    FdkObjectId doc = docs::openFixture("sample.fm");
    FdkObjectId title = docs::element(doc, "Title");
    FdkTextRange r = FdkGetTextRange(doc, title, FDK_P_ELEM_TEXT_RANGE);
    // FdkAddText inserts at the end of the title's range and returns the location after the new
    // text; an objId of 0 would mean nothing was added.
    FdkTextLoc end = FdkAddText(doc, &r.end, " now");
    EXPECT_NE(end.objId, 0u);
    FdkPropVal bar = docs::intProp(FDK_TP_CHANGE_BAR, 1);
    // Offsets 0 to 7 of the title's paragraph object: the title reads "Getting started now", so
    // the change bar covers exactly "Getting", as the dump check below expects.
    FdkTextRange part{{r.beg.objId, 0}, {r.beg.objId, 7}};
    FdkSetTextPropVal(doc, &part, &bar);
    // The value built by docs::intProp belongs to the caller and is released once it has been set.
    FdkFreePropVal(&bar);
    std::string path = docs::tempFolder() + "\\edited.fm";
    ASSERT_EQ(docs::save(doc, path), doc);
    std::string dump = emu::dumpDocument(doc);
    FdkClose(doc, 1);
    FdkObjectId again = docs::open(path);
    EXPECT_EQ(emu::dumpDocument(again), dump);
    // The dump shows each text run quoted with its properties in braces, so the title must split
    // into "Getting" with the change bar and " started now" without it.
    EXPECT_NE(dump.find("\"Getting\"{changebar} \" started now\""), std::string::npos) << dump;
    FdkClose(again, 1);
}

TEST_F(DocFile, PlainXmlOpensAsAStructuredDocument) {
    // VEXA_TESTDATA_DIR names a native folder, so the path is checked with std::filesystem before
    // being turned into the host's path form for docs::open.
    std::string path = std::string(VEXA_TESTDATA_DIR) + "/xpath/gen-book-small.xml";
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << "test data missing: " << path;
    FdkObjectId doc = docs::open(emu::windowsPath(path));
    ASSERT_NE(doc, 0u) << emu::lastOpenFailure();
    FdkObjectId root = FdkGetId(0, doc, FDK_P_HIGHEST_ELEMENT);
    EXPECT_EQ(docs::tagOf(doc, root), "book");
    EXPECT_EQ(docs::attr(doc, root, "status"), "final");
    FdkObjectId para = docs::element(doc, "para");
    EXPECT_EQ(docs::attr(doc, para, "id"), "p1");
    EXPECT_EQ(docs::textOf(doc, para), "of in node user system reads system while in report of the for");
    FdkObjectId emph = docs::element(doc, "emph");
    EXPECT_EQ(docs::textOf(doc, emph), "in");
    // An inline XML element such as emph must load as a container element, not as plain text.
    EXPECT_EQ(FdkGetInt(doc, emph, FDK_P_ELEM_TYPE), FDK_ELEM_CONTAINER);
    FdkClose(doc, 1);
}

TEST_F(DocFile, PlainXmlSavesBackAsPlainXml) {
    // The output must match this input byte for byte: declaration, attribute values with spaces,
    // the &amp; escape, mixed content, a leading tab and the final newline.
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<doc a=\"1\"><p audience=\"x y\">one <b>two</b> &amp; three</p><p>\tfour</p></doc>\n";
    FdkObjectId doc = docs::fromXml(xml);
    // The third argument picks the second p (counting from 0), the one whose text starts with the
    // tab.
    FdkObjectId p = docs::element(doc, "p", 1);
    EXPECT_EQ(docs::textOf(doc, p), "\x08" "four"); // a tab is 0x08 inside the host
    std::string path = docs::tempFolder() + "\\out.xml";
    // FDK_FILE_XML writes plain XML instead of the host's own document format.
    ASSERT_EQ(docs::save(doc, path, FDK_FILE_XML), doc);
    EXPECT_EQ(docs::readFile(path), xml);
    FdkClose(doc, 1);
}

TEST_F(DocFile, MalformedOrTruncatedFilesAreRefusedWithAReason) {
    std::string whole = docs::readFile(docs::fixturePath("sample.fm"));
    std::string dir = docs::tempFolder();
    // Each case names its file, gives the bytes to write and a part of the reason the open must
    // report.
    struct Case {
        const char *name;
        std::string bytes;
        const char *reason;
    } cases[] = {
        {"empty.fm", "", "empty"},
        {"truncated.fm", whole.substr(0, whole.size() / 2), "well-formed"},
        {"binary.fm", std::string("\x00\x01\x02garbage", 10), "well-formed"},
        {"version.fm", "<vexa-document version=\"9\"/>", "version"},
        {"undefined.fm", "<vexa-document version=\"1\"><flow name=\"A\"><element tag=\"Nope\"/></flow></vexa-document>",
         "\"Nope\""},
        {"color.fm",
         "<vexa-document version=\"1\"><element-definitions><definition tag=\"P\"/></element-definitions><flow name=\"A\">"
         "<element tag=\"P\"><text><run t=\"x\" color=\"Mauve\"/></text></element></flow></vexa-document>",
         "\"Mauve\""},
        {"noflow.fm", "<vexa-document version=\"1\"/>", "no flow"},
        {"nobody.fm", "<vexa-document version=\"1\"><pages><master-page name=\"M\"/></pages></vexa-document>",
         "without a body page"},
        {"twice.fm",
         "<vexa-document version=\"1\"><pages><body-page master=\"M\"/><master-page name=\"M\"/>"
         "<master-page name=\"M\"/></pages></vexa-document>",
         "\"M\" appears twice"},
        {"xref.fm",
         "<vexa-document version=\"1\"><flow name=\"A\" structured=\"0\"><paragraph><xref offset=\"0\" "
         "format=\"Nope\"/></paragraph></flow></vexa-document>",
         "\"Nope\""},
        {"utf8.fm",
         "<vexa-document version=\"1\"><element-definitions><definition tag=\"P\"/></element-definitions><flow name=\"A\">"
         "<element tag=\"P\"><text><run t=\"%s\xC0\xC0x\"/></text></element></flow></vexa-document>",
         "not valid UTF-8"},
        {"book.book", "<vexa-book version=\"1\"><component type=\"7\"/></vexa-book>", "unknown type"},
        {"deep.xml", [] {
             // Builds 2002 opening a tags followed by 2002 closing ones, so the file is
             // well-formed and only its depth can get it refused.
             std::string x;
             for (int i = 0; i < 2002; i++)
                 x += "<a>";
             for (int i = 0; i < 2002; i++)
                 x += "</a>";
             return x;
         }(), "nested too deeply"},
        // the document format read tag by tag: nesting, tags cut off, values that are no numbers
        {"nesting.fm", "<vexa-document version=\"1\"><flow name=\"A\"><element tag=\"P\"></flow></element></vexa-document>",
         "well-formed"},
        {"cut.fm", "<vexa-document version=\"1\"><flow name=\"A\"><element tag=\"P", "well-formed"},
        {"unquoted.fm", "<vexa-document version=1><flow name=\"A\"/></vexa-document>", "well-formed"},
        {"comment.fm", "<vexa-document version=\"1\"><!-- <flow name=\"A\"/> </vexa-document>", "well-formed"},
        {"zero.fm", std::string("<vexa-document version=\"1\"><flow name=\"A\"/>") + '\0' + "</vexa-document>", "zero byte"},
        {"unclosed.fm", "<vexa-document version=\"1\"><flow name=\"A\"/>", "well-formed"},
        {"widths.fm",
         "<vexa-document version=\"1\"><element-definitions><definition tag=\"T\" type=\"8\"/></element-definitions>"
         "<flow name=\"A\"><element tag=\"T\" column-widths=\"10 x\"/></flow></vexa-document>",
         "column widths that are not numbers"},
        {"unique.fm",
         "<vexa-document version=\"1\"><element-definitions><definition tag=\"P\"/></element-definitions><flow name=\"A\">"
         "<element tag=\"P\"><text unique-id=\"x1\"><run t=\"a\"/></text></element></flow></vexa-document>",
         "the unique-id \"x1\" is not a number"},
        {"inset.fm",
         "<vexa-document version=\"1\"><element-definitions><definition tag=\"P\"/></element-definitions><flow name=\"A\">"
         "<element tag=\"P\" inset=\"Nope\"><text><run t=\"a\"/></text></element></flow></vexa-document>",
         "text inset \"Nope\" is not defined"},
    };
    // Counts the host's live memory blocks before the loop; the check after the loop requires each
    // refused open to release all it allocated.
    long live = emu::liveBlocks();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own file, so a failure's trace names the very file that was written.
        docs::writeFile(dir + "\\" + c.name, c.bytes);
        EXPECT_EQ(docs::open(dir + "\\" + c.name), 0u);
        // Every refusal reports the same error code, FDK_E_NOT_A_DOCUMENT; only the reason text
        // tells the causes apart.
        EXPECT_EQ(FdkErrno, FDK_E_NOT_A_DOCUMENT);
        EXPECT_NE(emu::lastOpenFailure().find(c.reason), std::string::npos) << emu::lastOpenFailure();
    }
    EXPECT_EQ(emu::liveBlocks(), live);
    // No refused open may leave a document behind in the session's list of open documents.
    EXPECT_EQ(FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC), 0u);
}

// One document written in every way XML allows (and the files have always been read): each opens
// as the same document.
TEST_F(DocFile, EveryFormOfTheSameDocumentFileOpensAsTheSameDocument) {
    // Builds the same document each time, varying the text before the root, whatever goes between
    // the top-level parts, the attribute value written with its own quotes, and the run text.
    auto document = [](const std::string &head, const std::string &between, const std::string &value,
                       const std::string &text) {
        return head + "<vexa-document version=\"1\">" + between +
               "<element-definitions><definition tag=\"P\"><attribute name=\"a\" type=\"0\"/></definition>"
               "</element-definitions>" + between + "<flow name=\"A\" main=\"1\"><element tag=\"P\">" + between +
               "<attr name=\"a\"><value v=" + value + "/></attr><text><run t=\"" + text + "\"/></text></element>" +
               between + "</flow></vexa-document>\n";
    };
    const std::string decl = "<?xml version=\"1.0\"?>\n";
    // The reference form: é written as two UTF-8 bytes and the newline as the reference &#10;.
    const std::string plain = document(decl, "\n", "\"x &amp; y\"", "caf\xC3\xA9&#10;");
    // The variants add comments and a processing instruction, a CDATA section holding an undefined
    // element that must not be read as markup, a DOCTYPE whose entity value contains "]>", single
    // quotes, character references with CRLF line ends, a byte order mark, a Latin-1 file, and the
    // element definitions after the flow.
    struct Case {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"comments", document(decl, "<!-- a <flow> --><?note x?>\n", "\"x &amp; y\"", "caf\xC3\xA9&#10;")},
        {"cdata", document(decl, "<![CDATA[<element tag=\"Nope\"/>]]>", "\"x &amp; y\"", "caf\xC3\xA9&#10;")},
        {"doctype", document(decl + "<!DOCTYPE vexa-document [<!ENTITY e \"]>\">]>\n", "\n", "\"x &amp; y\"",
                             "caf\xC3\xA9&#10;")},
        {"quotes", document(decl, "\n", "'x &amp; y'", "caf\xC3\xA9&#10;")},
        {"references", document(decl, "\r\n", "\"x &#38; y\"", "caf&#xE9;\r\n")},
        {"mark", document("\xEF\xBB\xBF" + decl, "\n", "\"x &amp; y\"", "caf\xC3\xA9&#10;")},
        {"latin1", document("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n", "\n", "\"x &amp; y\"", "caf\xE9&#10;")},
        {"definitions last", decl + "<vexa-document version=\"1\"><flow name=\"A\" main=\"1\"><element tag=\"P\">"
                                    "<attr name=\"a\"><value v=\"x &amp; y\"/></attr><text><run t=\"caf\xC3\xA9&#10;\"/>"
                                    "</text></element></flow><element-definitions><definition tag=\"P\"><attribute "
                                    "name=\"a\" type=\"0\"/></definition></element-definitions></vexa-document>\n"},
    };
    // The reference form is opened first; its dump is what every variant must match.
    std::string path = docs::tempFolder() + "\\doc.fm";
    docs::writeFile(path, plain);
    FdkObjectId doc = docs::open(path);
    ASSERT_NE(doc, 0u) << emu::lastOpenFailure();
    FdkObjectId p = docs::element(doc, "P");
    // The reader decodes &amp; in the attribute value, giving "x & y".
    EXPECT_EQ(docs::attr(doc, p, "a"), "x & y");
    // &#10; becomes a newline in the text, and é stays as its two UTF-8 bytes.
    EXPECT_EQ(docs::textOf(doc, p), "caf\xC3\xA9\n");
    std::string dump = emu::dumpDocument(doc);
    FdkClose(doc, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each variant overwrites the same file, so only its bytes differ from the reference.
        docs::writeFile(path, c.bytes);
        doc = docs::open(path);
        ASSERT_NE(doc, 0u) << emu::lastOpenFailure();
        EXPECT_EQ(emu::dumpDocument(doc), dump);
        FdkClose(doc, 1);
    }
}

TEST_F(DocFile, OtherSaveTypes) {
    FdkObjectId doc = docs::openFixture("sample.fm");
    std::string dir = docs::tempFolder();
    // The text export puts each paragraph on a line ending in CR LF: "Getting started" is 15
    // characters, plus 2 for the line end, which gives the 17 compared.
    ASSERT_EQ(docs::save(doc, dir + "\\out.txt", FDK_FILE_TEXT), doc);
    std::string text = docs::readFile(dir + "\\out.txt");
    EXPECT_EQ(text.substr(0, 17), "Getting started\r\n");
    ASSERT_EQ(docs::save(doc, dir + "\\out.pdf", FDK_FILE_PDF), doc);
    std::string pdf = docs::readFile(dir + "\\out.pdf");
    // Only the five-byte "%PDF-" header is compared; the text extracted from the PDF shows that
    // the content was drawn.
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(print::pdfText(emu::nativePath(dir + "\\out.pdf")).find("Getting started"), std::string::npos);
    // exports leave the document where it was
    char *path = FdkGetString(0, doc, FDK_P_DOC_PATH);
    EXPECT_EQ(std::string(path), docs::fixturePath("sample.fm"));
    FdkFreeString(path);
    // The MIF type is refused with FDK_E_UNSUPPORTED, the save returns 0 and no file is created.
    EXPECT_EQ(docs::save(doc, dir + "\\out.mif", FDK_FILE_MIF), 0u);
    EXPECT_EQ(FdkErrno, FDK_E_UNSUPPORTED);
    EXPECT_FALSE(std::filesystem::exists(emu::nativePath(dir + "\\out.mif")));
    FdkClose(doc, 1);
}

// Every document the plug-in ships (settings, templates, language documents, samples).
std::vector<std::string> shippedDocuments() {
    std::vector<std::string> out;
    // Walks the whole resources tree, subfolders included, keeping only .fm and .book files.
    for (const auto &e : std::filesystem::recursive_directory_iterator(std::string(VEXA_SOURCE_DIR) + "/resources")) {
        std::string ext = e.path().extension().string();
        if (ext == ".fm" || ext == ".book")
            out.push_back(e.path().string());
    }
    // Directory iteration order is unspecified, so sorting keeps the order of the files and of
    // their failure traces the same on each run.
    std::sort(out.begin(), out.end());
    return out;
}

// Every unique id (property 21) of the elements and paragraphs of the main flow.
void collectIds(FdkObjectId doc, FdkObjectId e, std::vector<int> &ids) {
    // Depth first: each sibling's id is taken, then its children are collected before the next
    // sibling. Called with the highest element, it covers the whole element tree, and the
    // recursion goes as deep as the elements nest.
    for (; e; e = FdkGetId(doc, e, FDK_P_ELEM_NEXT_SIBLING)) {
        ids.push_back(FdkGetInt(doc, e, FDK_P_UNIQUE_ID));
        collectIds(doc, FdkGetId(doc, e, FDK_P_ELEM_FIRST_CHILD), ids);
    }
}

TEST_F(DocFile, EveryShippedDocumentSavesTwiceByteIdenticallyAndHandsOutFreshUniqueIds) {
    std::string dir = docs::tempFolder();
    std::vector<std::string> files = shippedDocuments();
    // A lower bound so that a wrong resources path, which would find no files, cannot pass with an
    // empty loop.
    ASSERT_GE(files.size(), 9u);
    for (const std::string &native : files) {
        SCOPED_TRACE(native);
        // The extension is kept so that books are saved as .book files and documents as .fm.
        std::string ext = std::filesystem::path(native).extension().string();
        FdkObjectId obj = docs::open(emu::windowsPath(native));
        ASSERT_NE(obj, 0u) << emu::lastOpenFailure();
        std::string first = dir + "\\first" + ext, second = dir + "\\second" + ext;
        ASSERT_EQ(docs::save(obj, first), obj);
        // Books and documents have separate dump functions.
        std::string dump = ext == ".book" ? emu::dumpBook(obj) : emu::dumpDocument(obj);
        FdkClose(obj, 1);
        FdkObjectId again = docs::open(first);
        ASSERT_NE(again, 0u) << emu::lastOpenFailure();
        ASSERT_EQ(docs::save(again, second), again);
        // Compared with EXPECT_TRUE, so a failure prints the message instead of the full contents
        // of both files.
        EXPECT_TRUE(docs::readFile(first) == docs::readFile(second)) << "the second save differs";
        // Books have no element tree, so the unique id checks apply only to documents.
        if (ext == ".book") {
            FdkClose(again, 1);
            continue;
        }
        // The unique ids of a loaded document stay unique when elements are added.
        std::vector<int> ids;
        FdkObjectId root = FdkGetId(0, again, FDK_P_HIGHEST_ELEMENT);
        collectIds(again, root, ids);
        // Paragraphs are walked through the document's paragraph list, so their ids are checked
        // against the elements' ids as well.
        for (FdkObjectId p = FdkGetId(0, again, FDK_P_DOC_FIRST_PGF); p; p = FdkGetId(again, p, FDK_P_PGF_NEXT_IN_DOC))
            ids.push_back(FdkGetInt(again, p, FDK_P_UNIQUE_ID));
        // After sorting, any duplicate sits next to its twin, so adjacent_find finds it;
        // ids.back() is then the largest id.
        std::sort(ids.begin(), ids.end());
        EXPECT_TRUE(std::adjacent_find(ids.begin(), ids.end()) == ids.end()) << "an id appears twice";
        // A parent with child 0 marks the end of the parent's children, so the new element goes
        // last under the highest element.
        FdkElementLoc end{root, 0, 0};
        FdkObjectId added = FdkNewElement(again, FdkGetId(again, root, FDK_P_ELEM_DEF), &end);
        ASSERT_NE(added, 0u);
        // The new element's id must exceed every id the loaded file held.
        EXPECT_GT(FdkGetInt(again, added, FDK_P_UNIQUE_ID), ids.back());
        FdkClose(again, 1);
    }
}

TEST_F(DocFile, BookComponentsAreReadResolvedAndSavedRelativeToTheBook) {
    std::string dir = docs::tempFolder();
    std::filesystem::create_directories(emu::nativePath(dir + "\\guide"));
    std::filesystem::create_directories(emu::nativePath(dir + "\\out"));
    struct Case {
        // written is the path as stored in the book, read is the path the host must resolve it to,
        // and saved is the path expected once the book is saved in dir\out.
        std::string written, read, saved; // saved from dir\out
    } cases[] = {
        {"a\\x.fm", dir + "\\guide\\a\\x.fm", "..\\guide\\a\\x.fm"},
        {"b/./y.fm", dir + "\\guide\\b\\y.fm", "..\\guide\\b\\y.fm"},
        {"..\\common\\..\\common\\z.fm", dir + "\\common\\z.fm", "..\\common\\z.fm"},
        {dir + "\\out\\w.fm", dir + "\\out\\w.fm", "w.fm"}, // a full path, as older books hold
        {"D:\\elsewhere\\v.fm", "D:\\elsewhere\\v.fm", "D:\\elsewhere\\v.fm"}, // another drive
        // a part "C:" below the book's folder (a path Windows cannot hold) stays below it
        {"..\\out\\C:\\u.fm", dir + "\\out\\C:\\u.fm", ".\\C:\\u.fm"},
    };
    // One component element per case, in case order, so the component list can be walked in step
    // with the cases.
    std::string book = "<vexa-book version=\"1\">";
    for (const Case &c : cases)
        book += "<component path=\"" + c.written + "\" type=\"512\"/>";
    docs::writeFile(dir + "\\guide\\g.book", book + "</vexa-book>");
    FdkObjectId b = docs::open(dir + "\\guide\\g.book");
    ASSERT_NE(b, 0u) << emu::lastOpenFailure();
    // Components come back in file order, so each one's path is compared with the matching case.
    FdkObjectId comp = FdkGetId(0, b, FDK_P_BOOK_FIRST_COMPONENT);
    for (const Case &c : cases) {
        char *path = FdkGetString(b, comp, FDK_P_DOC_PATH);
        EXPECT_EQ(std::string(path), c.read) << c.written;
        FdkFreeString(path);
        comp = FdkGetId(b, comp, FDK_P_COMP_NEXT_IN_BOOK);
    }
    // Saved into another folder, so relative paths must be rebased: guide\a\x.fm seen from dir\out
    // becomes ..\guide\a\x.fm, and out\w.fm becomes plain w.fm.
    ASSERT_EQ(docs::save(b, dir + "\\out\\g.book"), b);
    std::string saved = docs::readFile(dir + "\\out\\g.book");
    for (const Case &c : cases)
        EXPECT_NE(saved.find("path=\"" + c.saved + "\""), std::string::npos) << c.saved << "\n" << saved;
    FdkClose(b, 1);
}

TEST_F(DocFile, UniqueIdsPastTheLargestAreRefusedAndTheCounterNeverOverflows) {
    std::string dir = docs::tempFolder();
    // An empty string leaves out its attribute, so each case sets just the ids it tests.
    auto docText = [](const std::string &next, const std::string &id, const std::string &pgf) {
        return "<vexa-document version=\"1\"" + (next.empty() ? "" : " next-unique-id=\"" + next + "\"") +
               "><element-definitions><definition tag=\"P\"/></element-definitions><flow name=\"A\" main=\"1\">"
               "<element tag=\"P\"" + (id.empty() ? "" : " unique-id=\"" + id + "\"") +
               (pgf.empty() ? "" : " pgf-unique-id=\"" + pgf + "\"") + "/></flow></vexa-document>";
    };
    struct Case {
        // next is next-unique-id, id the element's unique-id and pgf its pgf-unique-id.
        const char *next, *id, *pgf;
    } refused[] = {
        {"", "2147483647", "5"},  {"", "99999999999999999999", "5"}, {"", "-4", "5"}, {"", "0", "5"},
        {"", "12x", "5"},         {"", "7", "2147483647"},           {"2147483648", "7", "5"},
        {"-1", "7", "5"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(std::string(c.next) + "/" + c.id + "/" + c.pgf);
        docs::writeFile(dir + "\\x.fm", docText(c.next, c.id, c.pgf));
        EXPECT_EQ(docs::open(dir + "\\x.fm"), 0u);
        EXPECT_EQ(FdkErrno, FDK_E_NOT_A_DOCUMENT);
        EXPECT_NE(emu::lastOpenFailure().find("is not a number from 1 to"), std::string::npos) << emu::lastOpenFailure();
    }
    // At the end of the range, new elements take numbers no element or paragraph holds.
    docs::writeFile(dir + "\\edge.fm", docText("2147483646", "2147483645", "1"));
    FdkObjectId doc = docs::open(dir + "\\edge.fm");
    ASSERT_NE(doc, 0u) << emu::lastOpenFailure();
    FdkObjectId root = FdkGetId(0, doc, FDK_P_HIGHEST_ELEMENT);
    FdkObjectId def = FdkGetId(doc, root, FDK_P_ELEM_DEF);
    // Three new elements, so the range runs out after the first.
    for (int i = 0; i < 3; i++) {
        FdkElementLoc end{root, 0, 0};
        ASSERT_NE(FdkNewElement(doc, def, &end), 0u);
    }
    std::vector<int> ids;
    collectIds(doc, root, ids);
    for (FdkObjectId p = FdkGetId(0, doc, FDK_P_DOC_FIRST_PGF); p; p = FdkGetId(doc, p, FDK_P_PGF_NEXT_IN_DOC))
        ids.push_back(FdkGetInt(doc, p, FDK_P_UNIQUE_ID));
    std::sort(ids.begin(), ids.end());
    EXPECT_TRUE(std::adjacent_find(ids.begin(), ids.end()) == ids.end()) << "an id appears twice";
    // Every id is at least 1, the largest is exactly 2147483646, and no two are equal.
    EXPECT_GE(ids.front(), 1);
    EXPECT_EQ(ids.back(), 2147483646);
    ASSERT_EQ(docs::save(doc, dir + "\\edge2.fm"), doc);
    FdkClose(doc, 1);
    // Reopening the saved file shows every id written stays inside the range the reader accepts.
    doc = docs::open(dir + "\\edge2.fm");
    EXPECT_NE(doc, 0u) << "what the host saved opens again: " << emu::lastOpenFailure();
    FdkClose(doc, 1);
}

TEST_F(DocFile, AnXmlExportThatWouldBeNoXmlDocumentIsRefused) {
    std::string dir = docs::tempFolder();
    // Puts the tag, the attribute name and the run text into a small document; the XML export must
    // then check each as an XML name or XML text.
    auto docWith = [](const std::string &tag, const std::string &attr, const std::string &text) {
        return "<vexa-document version=\"1\"><element-definitions><definition tag=\"" + tag +
               "\"/></element-definitions><flow name=\"A\" main=\"1\"><element tag=\"" + tag + "\"><attr name=\"" +
               attr + "\"><value v=\"v\"/></attr><text><run t=\"" + text + "\"/></text></element></flow></vexa-document>";
    };
    struct Case {
        std::string tag, attr, text;
        const char *reason;
    } cases[] = {
        {"two words", "a", "x", "\"two words\""}, {"1st", "a", "x", "\"1st\""},   {"p", "a&lt;b", "x", "\"a<b\""},
        {"p", "x=y", "x", "\"x=y\""},             {"p", "a", "&#1;", "character"}, {"p", "", "x", "\"\""},
    };
    std::string target = dir + "\\out.xml";
    // The target already holds "<old/>", so each refused export can be checked to leave an
    // existing file untouched.
    docs::writeFile(target, "<old/>\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag + " " + c.attr);
        docs::writeFile(dir + "\\in.fm", docWith(c.tag, c.attr, c.text));
        FdkObjectId doc = docs::open(dir + "\\in.fm");
        ASSERT_NE(doc, 0u) << emu::lastOpenFailure();
        EXPECT_EQ(docs::save(doc, target, FDK_FILE_XML), 0u);
        // A refused export reports FDK_E_FILE_IO, and its reason is read through lastOpenFailure
        // just as for opens.
        EXPECT_EQ(FdkErrno, FDK_E_FILE_IO);
        EXPECT_NE(emu::lastOpenFailure().find(c.reason), std::string::npos) << emu::lastOpenFailure();
        EXPECT_EQ(docs::readFile(target), "<old/>\n");
        FdkClose(doc, 1);
    }
    // A document without a highest element would be the declaration alone.
    docs::writeFile(dir + "\\in.fm", "<vexa-document version=\"1\"><flow name=\"A\" main=\"1\"/></vexa-document>");
    FdkObjectId plain = docs::open(dir + "\\in.fm");
    ASSERT_NE(plain, 0u) << emu::lastOpenFailure();
    EXPECT_EQ(docs::save(plain, target, FDK_FILE_XML), 0u);
    EXPECT_EQ(FdkErrno, FDK_E_FILE_IO);
    EXPECT_NE(emu::lastOpenFailure().find("no highest element"), std::string::npos) << emu::lastOpenFailure();
    EXPECT_EQ(docs::readFile(target), "<old/>\n");
    FdkClose(plain, 1);
    // Names with letters of any script, digits after the first, "-", "." and ":" are XML names.
    docs::writeFile(dir + "\\in.fm", docWith("ns:Straße-2.b", "_x\xC3\xA9", "x"));
    FdkObjectId doc = docs::open(dir + "\\in.fm");
    ASSERT_EQ(docs::save(doc, target, FDK_FILE_XML), doc) << emu::lastOpenFailure();
    EXPECT_NE(docs::readFile(target).find("<ns:Straße-2.b _x\xC3\xA9=\"v\">x</ns:Straße-2.b>"), std::string::npos);
    FdkClose(doc, 1);
}

// The names of an element's attribute list in order, each with its values: "b=u a=s,t".
std::string listed(FdkObjectId doc, FdkObjectId elem) {
    // The list returned belongs to the caller and is released with FdkFreeAttributes once it has
    // been read.
    FdkAttributes list = FdkGetAttributes(doc, elem);
    std::string out;
    for (uint32_t i = 0; i < list.len; i++) {
        // Names are separated by a space and each is followed by "=", so an attribute with no
        // values reads "b=".
        out += (i ? " " : "") + std::string(list.val[i].name) + "=";
        for (uint32_t v = 0; v < list.val[i].values.len; v++)
            out += (v ? "," : "") + std::string(list.val[i].values.val[v]);
    }
    FdkFreeAttributes(&list);
    return out;
}

// An attribute list to set: one entry per name and values, in order.
struct ListToSet {
    // entries owns the strings, while values and attrs hold pointers into them, so a list() result
    // is valid only while this object lives and entries stays unchanged.
    std::vector<std::vector<std::string>> entries; // the name, then the values
    std::vector<std::vector<char *>> values;
    std::vector<FdkAttribute> attrs;
    explicit ListToSet(std::vector<std::vector<std::string>> e) : entries(std::move(e)) {
        for (std::vector<std::string> &entry : entries) {
            values.emplace_back();
            // Starts at 1 to skip the name, which is the first string of each entry.
            for (size_t v = 1; v < entry.size(); v++)
                values.back().push_back(entry[v].data());
        }
        // attrs is built in a second pass, after every values entry exists.
        for (size_t i = 0; i < entries.size(); i++)
            attrs.push_back(FdkAttribute{entries[i][0].data(),
                                         {static_cast<uint32_t>(values[i].size()), values[i].data()}, 0, 0});
    }
    // A view over attrs, not a copy, for passing to FdkSetAttributes.
    FdkAttributes list() { return FdkAttributes{static_cast<uint32_t>(attrs.size()), attrs.data()}; }
};

// A name met twice on one element: in a file the later values take the first one's place (also
// after a child element); in a list the plug-in sets, the first one is read back, a read-only
// attribute is judged by its first entry, and the XML export refuses the element.
TEST_F(DocFile, AnAttributeNamedTwiceKeepsTheFirstOnesPlace) {
    std::string dir = docs::tempFolder();
    // The file gives "a" twice, the second time after the text, along with x and y, which the
    // definition does not declare, and a read-only r.
    docs::writeFile(dir + "\\twice.fm", R"(<vexa-document version="1"><element-definitions>
      <definition tag="Para" type="1"><attribute name="b" type="0"/><attribute name="a" type="0"/>
        <attribute name="r" type="0" read-only="1"/></definition></element-definitions>
      <flow name="A" main="1"><element tag="Para"><attr name="a"><value v="1"/></attr>
        <attr name="x"><value v="x"/></attr><attr name="r"><value v="k"/></attr><text><run t="t"/></text>
        <attr name="a"><value v="2"/></attr><attr name="y"><value v="y"/></attr></element></flow></vexa-document>)");
    FdkObjectId doc = docs::open(dir + "\\twice.fm");
    ASSERT_NE(doc, 0u) << emu::lastOpenFailure();
    FdkObjectId para = docs::element(doc, "Para");
    // Defined attributes come first in definition order (b, with no value, then a and r), then the
    // undeclared ones in file order; the second "a" replaced the first's value in its place.
    EXPECT_EQ(listed(doc, para), "b= a=2 r=k x=x y=y");
    struct Case {
        std::vector<std::vector<std::string>> set;
        int error;
        const char *after;
    } cases[] = {
        {{{"r", "z"}, {"r", "k"}}, FDK_E_READ_ONLY, "b= a=2 r=k x=x y=y"},
        {{{"a", "s"}, {"r", "k"}, {"a", "t"}, {"r", "z"}, {"x", "1"}, {"x", "2"}}, 0, "b= a=s r=k x=1 x=2"},
    };
    for (Case &c : cases) {
        ListToSet set(c.set);
        FdkAttributes list = set.list();
        FdkSetAttributes(doc, para, &list);
        EXPECT_EQ(FdkErrno, c.error);
        EXPECT_EQ(listed(doc, para), c.after);
    }
    // The export is refused and its reason names the attribute "a".
    EXPECT_EQ(docs::save(doc, dir + "\\twice.xml", FDK_FILE_XML), 0u);
    EXPECT_NE(emu::lastOpenFailure().find("the attribute name \"a\""), std::string::npos) << emu::lastOpenFailure();
    FdkClose(doc, 1);
}

// A paragraph of `attributes` attributes a0, a1, ... valued v0 or v1 by the parity of their
// number, beside a note with none, as plain XML.
std::string wideXml(int attributes) {
    // For example, wideXml(3) gives <Doc><P a0="v0" a1="v1" a2="v0">Many
    // attributes.</P><Note>None.</Note></Doc>.
    std::string xml = "<Doc><P";
    for (int a = 0; a < attributes; a++)
        xml += " a" + std::to_string(a) + (a % 2 ? "=\"v1\"" : "=\"v0\"");
    return xml + ">Many attributes.</P><Note>None.</Note></Doc>";
}

// Whether the list is a0 ... a(n-1) with their values, in order.
bool wideList(const FdkAttributes &list, int n) {
    // ok stops the loop at the first mismatch; a wrong length fails before any entry is read.
    bool ok = list.len == static_cast<uint32_t>(n);
    for (int a = 0; ok && a < n; a++)
        ok = std::string(list.val[a].name) == "a" + std::to_string(a) && list.val[a].values.len == 1 &&
             std::string(list.val[a].values.val[0]) == (a % 2 ? "v1" : "v0");
    return ok;
}

TEST_F(DocFile, AnElementOfManyAttributesOpensListsAndSavesInTimeInProportionToThem) {
    // One element's attributes through the kit: the open of plain XML, its list read and set
    // again, the saves in the host's format and as XML, and the open of the saved file with its
    // list. Compares two sizes on the same machine, so a loaded machine does not fail it: work
    // in proportion to the attributes takes about four times as long for four times of them, a
    // look-up of each name in the lists about sixteen times. The sizes take turns; each keeps its
    // best of five rounds.
    std::string dir = docs::tempFolder();
    // The larger size is four times the smaller.
    const int sizes[2] = {2500, 10000};
    const std::string texts[2] = {wideXml(sizes[0]), wideXml(sizes[1])};
    // Starts far above any real time, so the first round sets each best.
    double best[2] = {1e9, 1e9};
    // Rounds are outermost and the sizes alternate inside them, so both sizes see much the same
    // load on the machine.
    for (int round = 0; round < 5; ++round)
        for (int size = 0; size < 2; ++size) {
            SCOPED_TRACE(sizes[size]);
            auto start = std::chrono::steady_clock::now();
            FdkObjectId doc = docs::fromXml(texts[size]);
            FdkObjectId p = docs::element(doc, "P");
            FdkAttributes list = FdkGetAttributes(doc, p);
            EXPECT_TRUE(wideList(list, sizes[size]));
            FdkSetAttributes(doc, p, &list);
            EXPECT_EQ(FdkErrno, 0);
            FdkFreeAttributes(&list);
            EXPECT_EQ(docs::save(doc, dir + "\\wide.fm"), doc);
            EXPECT_EQ(docs::save(doc, dir + "\\wide.xml", FDK_FILE_XML), doc) << emu::lastOpenFailure();
            // The last attribute must close the tag. For 10000 it is a9999, which is odd, so it
            // reads " a9999=\"v1\">"; for 2500 it is a2499, also "v1".
            std::string last = " a" + std::to_string(sizes[size] - 1) + "=\"v1\">Many attributes.</P><Note>";
            EXPECT_NE(docs::readFile(dir + "\\wide.xml").find(last), std::string::npos);
            FdkClose(doc, 1);
            FdkObjectId again = docs::open(dir + "\\wide.fm");
            ASSERT_NE(again, 0u) << emu::lastOpenFailure();
            list = FdkGetAttributes(again, docs::element(again, "P"));
            EXPECT_TRUE(wideList(list, sizes[size]));
            FdkFreeAttributes(&list);
            FdkClose(again, 1);
            double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            best[size] = std::min(best[size], took);
        }
    // Work in proportion gives a ratio near 4, a look-up per name near 16; 9 lies between the two,
    // so only the slower growth fails.
    EXPECT_LT(best[1] / best[0], 9.0) << sizes[0] << " attributes in " << best[0] << " s, " << sizes[1] << " in "
                                      << best[1] << " s";
}

// The levels from the highest element down to the element.
int depthOf(FdkObjectId doc, FdkObjectId e) {
    int depth = 0;
    // The highest element has no parent and gets 0; Para directly under Chapter gets 1.
    for (FdkObjectId up = FdkGetId(doc, e, FDK_P_ELEM_PARENT); up; up = FdkGetId(doc, up, FDK_P_ELEM_PARENT))
        depth++;
    return depth;
}

// Edits nest elements up to one limit, and a document that deep saves in every format the host
// writes and opens again (from its own format and from plain XML) as it was.
TEST_F(DocFile, ADocumentAsDeepAsEditsNestSavesInEveryFormatAndOpensAgain) {
    // Para starts at depth 1 under Chapter; Note stays beside the chain so it can be copied,
    // dragged and pasted into it later.
    FdkObjectId doc = docs::fromXml("<Chapter><Para>deep</Para><Note>n</Note></Chapter>");
    FdkObjectId para = docs::element(doc, "Para"), note = docs::element(doc, "Note");
    std::string why;
    int wraps = 0;
    // The wrap returns false once it is refused, leaving the reason in why. Each wrap puts one
    // Section above Para: 1 + 1999 = 2000, the limit.
    while (emu::userWrapElement(doc, para, "Section", &why))
        wraps++;
    EXPECT_EQ(wraps, 1999);
    EXPECT_EQ(depthOf(doc, para), 2000);
    EXPECT_NE(why.find("at most 2000 levels"), std::string::npos) << why;
    // Every edit that would put an element deeper is refused and changes nothing; text still goes
    // into the deepest element.
    std::string dump = emu::dumpDocument(doc);
    FdkObjectId paraDef = FdkGetNamedObject(doc, FDK_KIND_ELEMENT_DEF, "Para");
    // After the wraps, Chapter's first child is the outermost Section, which holds the whole chain
    // down to Para.
    FdkObjectId chapter = FdkGetId(doc, note, FDK_P_ELEM_PARENT), top = FdkGetId(doc, chapter, FDK_P_ELEM_FIRST_CHILD);
    // A location inside Para, at its start: anything placed there would sit at level 2001.
    FdkElementLoc inside{para, 0, 0};
    struct Edit {
        const char *name;
        // done returns true when the edit went through or failed for a reason other than the depth
        // refusal.
        std::function<bool()> done;
    } edits[] = {
        {"new element", [&] { return FdkNewElement(doc, paraDef, &inside) != 0 || FdkErrno != FDK_E_REFUSED; }},
        {"insert", [&] { return emu::userInsertElement(doc, "Para", inside) != 0; }},
        {"drag", [&] { return emu::userDragElement(doc, note, para, 0); }},
        {"drag a subtree", [&] { return emu::userDragElement(doc, top, note, 0); }},
        {"paste", [&] {
             // Selects from Note to the end of Chapter's children, then pastes that into Para.
             FdkElementRange whole{{chapter, note, 0}, {chapter, 0, 0}};
             FdkSetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION, &whole);
             EXPECT_EQ(FdkCopySelection(doc, 0), 0);
             FdkElementRange into{inside, inside};
             FdkSetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION, &into);
             return FdkPasteClipboard(doc, 0) != FDK_E_REFUSED;
         }},
        {"table", [&] {
             FdkTextRange r = FdkGetTextRange(doc, para, FDK_P_ELEM_TEXT_RANGE);
             // A table adds levels of its own inside Para, so it is refused as well.
             return FdkNewTable(doc, "Format A", 2, 1, 0, 0, &r.beg) != 0 || FdkErrno != FDK_E_REFUSED;
         }},
    };
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.name);
        // Each edit must be refused and leave the dump as it was.
        EXPECT_FALSE(e.done());
        EXPECT_EQ(emu::dumpDocument(doc), dump);
    }
    FdkTextRange r = FdkGetTextRange(doc, para, FDK_P_ELEM_TEXT_RANGE);
    // Text adds no element level, so it is still accepted inside the deepest element.
    EXPECT_NE(FdkAddText(doc, &r.end, "er").objId, 0u);
    EXPECT_EQ(docs::textOf(doc, para), "deeper");

    std::string dir = docs::tempFolder();
    ASSERT_EQ(docs::save(doc, dir + "\\deep.xml", FDK_FILE_XML), doc) << emu::lastOpenFailure();
    ASSERT_EQ(docs::save(doc, dir + "\\deep.txt", FDK_FILE_TEXT), doc) << emu::lastOpenFailure();
    // Only Para and Note hold text, each written on a line ending in CR LF.
    EXPECT_EQ(docs::readFile(dir + "\\deep.txt"), "deeper\r\nn\r\n");
    ASSERT_EQ(docs::save(doc, dir + "\\deep.pdf", FDK_FILE_PDF), doc) << emu::lastOpenFailure();
    EXPECT_NE(print::pdfText(emu::nativePath(dir + "\\deep.pdf")).find("deeper"), std::string::npos);
    ASSERT_EQ(docs::save(doc, dir + "\\deep.fm"), doc) << emu::lastOpenFailure();
    // Dumped again after the saves, since the text edit changed the model.
    dump = emu::dumpDocument(doc);
    FdkClose(doc, 1);
    FdkObjectId again = docs::open(dir + "\\deep.fm");
    ASSERT_NE(again, 0u) << emu::lastOpenFailure();
    EXPECT_EQ(emu::dumpDocument(again), dump);
    FdkClose(again, 1);
    FdkObjectId plain = docs::open(dir + "\\deep.xml");
    ASSERT_NE(plain, 0u) << emu::lastOpenFailure();
    // Plain XML at 2000 levels opens again, where the refused file above, with 2002, does not.
    EXPECT_EQ(depthOf(plain, docs::element(plain, "Para")), 2000);
    EXPECT_EQ(docs::textOf(plain, docs::element(plain, "Para")), "deeper");
    FdkClose(plain, 1);

    // A book's XML puts each tree under the book's element: one that deep is refused with a
    // reason, and the book's PDF is made.
    docs::writeFile(dir + "\\deep.book", "<vexa-book version=\"1\"><component path=\"deep.fm\" type=\"512\"/></vexa-book>");
    FdkObjectId book = docs::open(dir + "\\deep.book");
    ASSERT_NE(book, 0u) << emu::lastOpenFailure();
    // The book's element adds one level above the 2000 of the tree, so the XML export is refused
    // and no file is created.
    EXPECT_EQ(docs::save(book, dir + "\\book.xml", FDK_FILE_XML), 0u);
    EXPECT_NE(emu::lastOpenFailure().find("nested too deeply"), std::string::npos) << emu::lastOpenFailure();
    EXPECT_FALSE(std::filesystem::exists(emu::nativePath(dir + "\\book.xml")));
    // PDF output has no nesting, so the same book still exports.
    EXPECT_EQ(docs::save(book, dir + "\\book.pdf", FDK_FILE_PDF), book) << emu::lastOpenFailure();
    FdkClose(book, 1);
}

} // namespace
