// A chapter colored by a scheme, printed by the host: the PDF holds its text, and the page view
// shows each rule's colour, background and style on the words of the elements it matched.
#include "coloring_fixture.h"

#include <filesystem>

#include "host/emu/emu_internal.h" // the path mapping
#include "support/print_check.h"

namespace {

// Loads a three-paragraph chapter whose paragraphs carry status draft, review or none, colors it
// under two status rules, saves it as PDF and renders a page view. The PDF's extracted text shows
// that coloring left the words whole and in order; the rendered PNG shows the formats, each
// measured inside the box the same PDF gives for one word. The document, the PDF and the image
// share one temporary folder, which is removed at the end.
const char *kChapter = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100">
  <colors><color name="Black"/><color name="White"/><color name="Red"/><color name="Green"/><color name="Blue"/><color name="Yellow"/></colors>
  <paragraph-formats><format name="Body"/></paragraph-formats>
  <element-definitions>
    <definition tag="Chapter" type="1"><attribute name="status" type="0"/></definition>
    <definition tag="Para" type="1" paragraph-format="Body"><attribute name="status" type="0"/></definition>
  </element-definitions>
  <flow name="A" main="1" structured="1">
    <element tag="Chapter">
      <element tag="Para"><attr name="status"><value v="draft"/></attr><text><run t="Unfinished installation notes"/></text></element>
      <element tag="Para"><attr name="status"><value v="review"/></attr><text><run t="Pending configuration steps"/></text></element>
      <element tag="Para"><text><run t="Settled reference material"/></text></element>
    </element>
  </flow>
</vexa-document>
)";

class ColoringPrint : public ColoringTest {};

TEST_F(ColoringPrint, PrintedChapterShowsWhatTheSchemeColored) {
    FdkObjectId doc = docs::fromText(kChapter);
    RuleSpec draft, review;
    draft.color = "Red";
    draft.attrs = {{"status", {"draft"}}};
    draft.style = 2; // strikethrough
    review.color = "Blue";
    review.background = "Yellow";
    review.attrs = {{"status", {"review"}}};
    setRules({draft, review});
    // The coloring must succeed before anything is printed, or every image check below would
    // measure an uncolored page.
    ASSERT_EQ(vexa_RunColoringCommand(doc, 14, 0, 1, 1), 1);

    std::string dir = docs::tempFolder();
    // save returns the document's own id on success; on failure the emulator's last open error is
    // printed with the assertion.
    ASSERT_EQ(docs::save(doc, dir + "\\chapter.pdf", FDK_FILE_PDF), doc) << emu::lastOpenFailure();
    std::string pdf = emu::nativePath(dir + "\\chapter.pdf");
    std::string text = print::pdfText(pdf);
    // The three paragraphs must come out whole and in order, one per line, so coloring split no
    // words.
    EXPECT_NE(text.find("Unfinished installation notes\nPending configuration steps\nSettled reference material"),
              std::string::npos)
        << text;
    std::string reason;
    std::vector<std::string> pages = emu::writePageView(doc, dir, reason);
    ASSERT_EQ(pages.size(), 1u) << reason;
    print::Image img = print::readPng(emu::nativePath(pages[0]));
    // Takes the first box the PDF gives for a word; a word that is not found yields an empty box,
    // so the checks on it measure nothing.
    auto box = [&](const char *word) {
        std::vector<print::Box> b = print::wordBoxes(pdf, word);
        return b.empty() ? print::Box{} : b[0];
    };
    // The same scale is passed to every check so the PDF word boxes line up with the image's
    // pixels.
    const double scale = 2;
    EXPECT_GT(print::pixelsNear(img, box("installation"), scale, 0xFF0000), 20);
    EXPECT_GT(print::longestInkRun(img, box("installation"), scale), 0.9) << "the draft rule strikes through";
    EXPECT_GT(print::pixelsNear(img, box("configuration"), scale, 0x0000FF), 20);
    print::Box pending = box("configuration");
    // Box area in image pixels: at scale 2, a box 100 by 10 units spans 200 by 20 pixels, 4000 in
    // all, so more than 1600 of them must be yellow.
    double area = (pending.x1 - pending.x0) * (pending.y1 - pending.y0) * scale * scale;
    EXPECT_GT(print::pixelsNear(img, pending, scale, 0xFFFF00), area * 0.4) << "the review rule's background";
    // The unmatched paragraph must show none of the three rule colours and no long horizontal ink
    // run, the opposite of the struck-through draft word.
    for (uint32_t colour : {0xFF0000u, 0x0000FFu, 0xFFFF00u})
        EXPECT_EQ(print::pixelsNear(img, box("reference"), scale, colour), 0) << "no rule matched it";
    EXPECT_LT(print::longestInkRun(img, box("reference"), scale), 0.6);
    std::filesystem::remove_all(emu::nativePath(dir));
    FdkClose(doc, 1);
}

} // namespace
