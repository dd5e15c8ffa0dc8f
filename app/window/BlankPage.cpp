#include "BlankPage.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace blank {
namespace {

constexpr int kInkContrast = 80;    // grey levels below the paper
constexpr int kDarkestPaper = 200;  // a median darker than this is ink, not paper
constexpr double kBorder = 0.02;    // of each side: the scan's edge, left out whole
constexpr double kEdgeZone = 0.10;  // of each side: how far a dark edge may reach in
constexpr double kSpeckShare = 250; // a speck fits in 1/250 of the longer side
constexpr int kPictureSide = 1200;

// The page's pixels as their darkest channel (0 black .. 255 white), on
// white paper where the picture is transparent.
std::vector<uint8_t> darkestChannel(const QImage& page) {
    QImage rgb(page.size(), QImage::Format_RGB32);
    if (page.hasAlphaChannel()) {
        rgb.fill(Qt::white);
        QPainter painter(&rgb);
        painter.drawImage(0, 0, page);
    } else {
        rgb = page.convertToFormat(QImage::Format_RGB32);
    }
    const int w = rgb.width();
    const int h = rgb.height();
    std::vector<uint8_t> grey(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uint8_t* out = grey.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            out[x] = uint8_t(std::min({qRed(line[x]), qGreen(line[x]), qBlue(line[x])}));
    }
    return grey;
}

// The median of the pixels inside the border.
int medianInside(const std::vector<uint8_t>& grey, int w, int h, int bx, int by) {
    long long histogram[256] = {};
    long long count = 0;
    for (int y = by; y < h - by; ++y) {
        const uint8_t* line = grey.data() + size_t(y) * size_t(w);
        for (int x = bx; x < w - bx; ++x)
            ++histogram[line[x]];
        count += std::max(0, w - 2 * bx);
    }
    if (count == 0)
        return 255;
    long long seen = 0;
    for (int level = 0; level < 256; ++level) {
        seen += histogram[level];
        if (2 * seen >= count)
            return level;
    }
    return 255;
}

enum : uint8_t { Paper = 0, Ink = 1, Edge = 2, Counted = 3 };

} // namespace

Verdict judge(const QImage& page) {
    Verdict verdict;
    if (page.isNull())
        return verdict;
    const int w = page.width();
    const int h = page.height();
    const std::vector<uint8_t> grey = darkestChannel(page);

    const int bx = std::max(1, int(std::lround(w * kBorder)));
    const int by = std::max(1, int(std::lround(h * kBorder)));
    const int zx = int(std::lround(w * kEdgeZone));
    const int zy = int(std::lround(h * kEdgeZone));
    verdict.paper = std::max(kDarkestPaper, medianInside(grey, w, h, bx, by));
    const int inkBelow = verdict.paper - kInkContrast;

    std::vector<uint8_t> state(grey.size(), Paper);
    for (size_t i = 0; i < grey.size(); ++i)
        if (grey[i] < inkBelow)
            state[i] = Ink;

    auto inBorder = [&](int x, int y) {
        return x < bx || x >= w - bx || y < by || y >= h - by;
    };
    auto inZone = [&](int x, int y) {
        return x < zx || x >= w - zx || y < zy || y >= h - zy;
    };

    // Visits the ink joined to (x, y), 8 ways, that within(x, y) lets in,
    // marking it as mark; returns how many pixels and their bounding box.
    std::vector<int> stack;
    struct Patch {
        long long pixels = 0;
        int left, top, right, bottom;
    };
    auto fill = [&](int x0, int y0, uint8_t mark, auto within) {
        Patch patch{0, x0, y0, x0, y0};
        state[size_t(y0) * size_t(w) + size_t(x0)] = mark;
        stack.assign(1, y0 * w + x0);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % w;
            const int y = at / w;
            ++patch.pixels;
            patch.left = std::min(patch.left, x);
            patch.right = std::max(patch.right, x);
            patch.top = std::min(patch.top, y);
            patch.bottom = std::max(patch.bottom, y);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    uint8_t& s = state[size_t(ny) * size_t(w) + size_t(nx)];
                    if (s == Ink && within(nx, ny)) {
                        s = mark;
                        stack.push_back(ny * w + nx);
                    }
                }
            }
        }
        return patch;
    };

    // The dark edge: the ink in the border, and what joins it in the zone.
    long long edgePixels = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inBorder(x, y) && state[size_t(y) * size_t(w) + size_t(x)] == Ink)
                edgePixels += fill(x, y, Edge, inZone).pixels;

    // What is left, patch by patch.
    const double speck = std::max(w, h) / kSpeckShare;
    long long inkPixels = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (state[size_t(y) * size_t(w) + size_t(x)] != Ink)
                continue;
            const Patch patch = fill(x, y, Counted, [](int, int) { return true; });
            if (patch.right - patch.left + 1 <= speck && patch.bottom - patch.top + 1 <= speck) {
                ++verdict.specks;
            } else {
                ++verdict.marks;
                inkPixels += patch.pixels;
            }
        }
    }

    const double area = double(w) * double(h);
    verdict.ink = inkPixels / area;
    verdict.edge = edgePixels / area;
    verdict.blank = verdict.marks == 0;
    return verdict;
}

int pictureSide() {
    return kPictureSide;
}

} // namespace blank
