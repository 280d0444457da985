// Readers of what the emulated host printed: the text and word boxes of a PDF (poppler-utils'
// pdftotext and pdfinfo) and the pixels of a PNG page.
#ifndef VEXA_TEST_PRINT_CHECK_H
#define VEXA_TEST_PRINT_CHECK_H

#include <cstdint>
#include <string>
#include <vector>

namespace print {

// The text of a PDF (native path), in reading order; pages from..to (0: all). "" when unreadable.
std::string pdfText(const std::string &pdf, int from = 0, int to = 0);
// A field of pdfinfo ("Pages", "Title"); with meta, the XMP packet it prints.
std::string pdfInfo(const std::string &pdf, const std::string &field);
std::string pdfMetadata(const std::string &pdf);

// A word's box on a page of the PDF, in points from the top left corner.
struct Box {
    int page = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// The boxes of every occurrence of a word, in reading order.
std::vector<Box> wordBoxes(const std::string &pdf, const std::string &word);

// A link of a PDF: the page it stands on and the page it leads to (from 1), with the height of
// the place from the page's top, in points.
struct Link {
    int page = 0, toPage = 0;
    double toY = 0;
};
// The links inside the PDF (to named places of its own), page by page; as this host writes them.
std::vector<Link> pdfLinks(const std::string &pdf);

// A PNG image (native path) as 0xRRGGBB pixels; empty when it cannot be read.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
Image readPng(const std::string &png);

// Pixels near a colour (each channel within 64 of it) in a box given in points at a scale.
int pixelsNear(const Image &img, const Box &box, double scale, uint32_t rgb);
// The longest horizontal run of non-white pixels in any row of the box's middle half, as a share
// of the box's width: a line drawn through the word gives nearly 1, letters alone much less.
double longestInkRun(const Image &img, const Box &box, double scale);

} // namespace print

#endif
