/*
 * Runs poppler's command-line tools through a shell pipe and parses what they print, reads a PDF's
 * bytes directly for its internal links, and loads PNG pages through cairo into a flat pixel
 * vector. Word boxes come out in points from the page's top left. The pixel checks turn a box into
 * pixel columns and rows by the caller's scale and clamp it to the image, so only the part of a
 * box inside the page is looked at. A tool or file that cannot be read gives an empty result
 * instead of a failure.
 */
#include "print_check.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

namespace print {

namespace {

std::string quoted(const std::string &s) {
    std::string out = "'";
    // Each single quote becomes '\'' (close, escaped quote, reopen), so the shell reads the path
    // literally: a'b becomes 'a'\''b'.
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string run(const std::string &cmd) {
    std::string out;
    // Standard error is discarded so only the tool's output is parsed; a pipe that fails to open
    // gives "".
    FILE *p = popen((cmd + " 2>/dev/null").c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    pclose(p);
    return out;
}

} // namespace

std::string pdfText(const std::string &pdf, int from, int to) {
    // A zero "to" means the single page "from": from 2, to 0 gives " -f 2 -l 2"; from 0 passes no
    // page options.
    std::string pages = from > 0 ? " -f " + std::to_string(from) + " -l " + std::to_string(to > 0 ? to : from) : "";
    return run("pdftotext" + pages + " " + quoted(pdf) + " -");
}

std::string pdfInfo(const std::string &pdf, const std::string &field) {
    // The leading newline lets the first line's field match the same "\n<field>:" pattern as the
    // others.
    std::string out = "\n" + run("pdfinfo " + quoted(pdf));
    size_t at = out.find("\n" + field + ":");
    if (at == std::string::npos)
        return "";
    // Skips the newline, the colon and the padding: "Pages:          3" gives "3".
    size_t start = out.find_first_not_of(' ', at + field.size() + 2), end = out.find('\n', start);
    return out.substr(start, end - start);
}

std::string pdfMetadata(const std::string &pdf) { return run("pdfinfo -meta " + quoted(pdf)); }

std::vector<Box> wordBoxes(const std::string &pdf, const std::string &word) {
    std::string html = run("pdftotext -bbox " + quoted(pdf) + " -");
    std::vector<Box> boxes;
    int page = 0;
    // "<page " is an alternative so pages can be counted as they pass, which numbers boxes from 1;
    // a word must equal the whole word text.
    std::regex re(R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator(); ++it) {
        const std::smatch &m = *it;
        if (m.str(0) == "<page ") {
            page++;
            continue;
        }
        if (m.str(5) == word)
            boxes.push_back(Box{page, std::stod(m.str(1)), std::stod(m.str(2)), std::stod(m.str(3)), std::stod(m.str(4))});
    }
    return boxes;
}

std::vector<Link> pdfLinks(const std::string &pdf) {
    std::ifstream in(pdf, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto object = [&](const std::string &number) {
        // An object's head must start a line; the lambda returns its text up to "endobj", or ""
        // when there is no such object.
        std::regex head("(^|\n)" + number + " 0 obj");
        std::smatch m;
        if (!std::regex_search(bytes, m, head))
            return std::string();
        size_t from = static_cast<size_t>(m.position(0)), to = bytes.find("endobj", from);
        return bytes.substr(from, to == std::string::npos ? std::string::npos : to - from);
    };
    // the pages in order, from the page tree's kids; page heights for the places' heights
    const std::regex reference(R"((\d+) 0 R)");
    std::smatch m;
    std::vector<std::string> pages;
    std::map<std::string, double> heights;
    // Only the first Pages node is read; each page's height is the MediaBox's fourth number.
    if (std::regex_search(bytes, m, std::regex(R"(/Type /Pages[^>]*?/Kids \[([^\]]*)\])")))
        for (std::sregex_iterator it(m[1].first, m[1].second, reference), end; it != end; ++it) {
            pages.push_back((*it)[1]);
            std::smatch box;
            std::string page = object((*it)[1]);
            if (std::regex_search(page, box, std::regex(R"(/MediaBox \[ ?[\d.]+ [\d.]+ [\d.]+ ([\d.]+) ?\])")))
                heights[(*it)[1]] = std::stod(box[1]);
        }
    // the named places: "(name) [page 0 R /XYZ x y 0]"
    std::map<std::string, std::pair<std::string, double>> places;
    // Named places give the target page's object number and the y of their XYZ destination.
    std::regex place(R"(\(([^)]*)\) \[(\d+) 0 R /XYZ [\d.]+ ([\d.]+) 0\])");
    for (std::sregex_iterator it(bytes.begin(), bytes.end(), place), end; it != end; ++it)
        places[(*it)[1]] = {(*it)[2], std::stod((*it)[3])};
    std::vector<Link> links;
    for (size_t i = 0; i < pages.size(); i++) {
        std::string page = object(pages[i]);
        std::smatch annots;
        if (!std::regex_search(page, annots, std::regex(R"(/Annots \[([^\]]*)\])")))
            continue;
        std::string list = annots[1];
        for (std::sregex_iterator it(list.begin(), list.end(), reference), end; it != end; ++it) {
            std::string annot = object((*it)[1]);
            std::smatch dest;
            // Skips annotations that are not links and links whose named place was not found
            // above.
            if (annot.find("/Subtype /Link") == std::string::npos ||
                !std::regex_search(annot, dest, std::regex(R"(/Dest \(([^)]*)\))")) || !places.count(dest[1]))
                continue;
            const auto &[toPage, y] = places[dest[1]];
            size_t index = std::find(pages.begin(), pages.end(), toPage) - pages.begin();
            // PDF y grows upward, so the height from the top is page height minus y: 792 and 700
            // give 92; an unknown target page is 0, and an unknown height keeps y as it is.
            links.push_back(Link{static_cast<int>(i) + 1, index < pages.size() ? static_cast<int>(index) + 1 : 0,
                                 heights.count(toPage) ? heights[toPage] - y : y});
        }
    }
    return links;
}

Image readPng(const std::string &png) {
    Image img;
    cairo_surface_t *s = cairo_image_surface_create_from_png(png.c_str());
    // On failure the image keeps width and height 0 and no pixels; the surface is destroyed either
    // way.
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        img.width = cairo_image_surface_get_width(s);
        img.height = cairo_image_surface_get_height(s);
        int stride = cairo_image_surface_get_stride(s);
        const unsigned char *data = cairo_image_surface_get_data(s);
        for (int y = 0; y < img.height; y++)
            for (int x = 0; x < img.width; x++)
                img.pixels.push_back(*reinterpret_cast<const uint32_t *>(data + y * stride + 4 * x) & 0xFFFFFF);
    }
    cairo_surface_destroy(s);
    return img;
}

namespace {

struct Rect {
    int x0, y0, x1, y1;
};

Rect pixelsOf(const Image &img, const Box &box, double scale) {
    // Clamping to 0..width keeps the loops inside the image: at scale 2, x 10.3 gives pixel 21.
    auto clampX = [&](double v) { return std::clamp(static_cast<int>(std::lround(v * scale)), 0, img.width); };
    auto clampY = [&](double v) { return std::clamp(static_cast<int>(std::lround(v * scale)), 0, img.height); };
    return Rect{clampX(box.x0), clampY(box.y0), clampX(box.x1), clampY(box.y1)};
}

int channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

} // namespace

int pixelsNear(const Image &img, const Box &box, double scale, uint32_t rgb) {
    Rect r = pixelsOf(img, box, scale);
    int n = 0;
    for (int y = r.y0; y < r.y1; y++)
        for (int x = r.x0; x < r.x1; x++) {
            uint32_t p = img.at(x, y);
            bool near = true;
            for (int shift : {0, 8, 16})
                near = near && std::abs(channel(p, shift) - channel(rgb, shift)) <= 64;
            n += near;
        }
    return n;
}

double longestInkRun(const Image &img, const Box &box, double scale) {
    Rect r = pixelsOf(img, box, scale);
    int h = r.y1 - r.y0, best = 0;
    // Leaves out the top and bottom quarters: for 20 rows it reads rows y0+5 up to y1-5.
    for (int y = r.y0 + h / 4; y < r.y1 - h / 4; y++) {
        int runLength = 0;
        for (int x = r.x0; x < r.x1; x++) {
            uint32_t p = img.at(x, y);
            // A pixel is ink when any channel falls below 200.
            bool ink = channel(p, 0) < 200 || channel(p, 8) < 200 || channel(p, 16) < 200;
            runLength = ink ? runLength + 1 : 0;
            best = std::max(best, runLength);
        }
    }
    // An empty box gives 0 instead of dividing by zero.
    return r.x1 > r.x0 ? double(best) / (r.x1 - r.x0) : 0;
}

} // namespace print
