#include "print_check.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>

namespace print {

namespace {

std::string quoted(const std::string &s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string run(const std::string &cmd) {
    std::string out;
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
    std::string pages = from > 0 ? " -f " + std::to_string(from) + " -l " + std::to_string(to > 0 ? to : from) : "";
    return run("pdftotext" + pages + " " + quoted(pdf) + " -");
}

std::string pdfInfo(const std::string &pdf, const std::string &field) {
    std::string out = "\n" + run("pdfinfo " + quoted(pdf));
    size_t at = out.find("\n" + field + ":");
    if (at == std::string::npos)
        return "";
    size_t start = out.find_first_not_of(' ', at + field.size() + 2), end = out.find('\n', start);
    return out.substr(start, end - start);
}

std::string pdfMetadata(const std::string &pdf) { return run("pdfinfo -meta " + quoted(pdf)); }

std::vector<Box> wordBoxes(const std::string &pdf, const std::string &word) {
    std::string html = run("pdftotext -bbox " + quoted(pdf) + " -");
    std::vector<Box> boxes;
    int page = 0;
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

Image readPng(const std::string &png) {
    Image img;
    cairo_surface_t *s = cairo_image_surface_create_from_png(png.c_str());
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
    for (int y = r.y0 + h / 4; y < r.y1 - h / 4; y++) {
        int runLength = 0;
        for (int x = r.x0; x < r.x1; x++) {
            uint32_t p = img.at(x, y);
            bool ink = channel(p, 0) < 200 || channel(p, 8) < 200 || channel(p, 16) < 200;
            runLength = ink ? runLength + 1 : 0;
            best = std::max(best, runLength);
        }
    }
    return r.x1 > r.x0 ? double(best) / (r.x1 - r.x0) : 0;
}

} // namespace print
