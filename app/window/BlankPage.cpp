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
constexpr double kSpeckShare = 240; // a speck fits in 1/240 of the longer side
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

// The picture's pixels as paper or ink, and the patches of touching ink
// (8 ways) visited one by one.
class InkMap {
public:
    enum : uint8_t { Paper, Ink, Edge, Counted };

    struct Patch {
        long long pixels = 0;
        int left, top, right, bottom;
        int width() const { return right - left + 1; }
        int height() const { return bottom - top + 1; }
    };

    InkMap(const std::vector<uint8_t>& grey, int w, int h, int inkBelow)
        : m_w(w), m_h(h), m_state(grey.size(), Paper) {
        for (size_t i = 0; i < grey.size(); ++i)
            if (grey[i] < inkBelow)
                m_state[i] = Ink;
    }

    uint8_t at(int x, int y) const { return m_state[index(x, y)]; }

    // Marks the ink joined to (x, y) that within(x, y) lets in as mark.
    template <typename Within> Patch fill(int x0, int y0, uint8_t mark, Within within) {
        Patch patch{0, x0, y0, x0, y0};
        m_state[index(x0, y0)] = mark;
        m_stack.assign(1, index(x0, y0));
        while (!m_stack.empty()) {
            const size_t i = m_stack.back();
            m_stack.pop_back();
            const int x = int(i % size_t(m_w));
            const int y = int(i / size_t(m_w));
            ++patch.pixels;
            patch.left = std::min(patch.left, x);
            patch.right = std::max(patch.right, x);
            patch.top = std::min(patch.top, y);
            patch.bottom = std::max(patch.bottom, y);
            for (int ny = std::max(0, y - 1); ny <= std::min(m_h - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(m_w - 1, x + 1); ++nx) {
                    uint8_t& s = m_state[index(nx, ny)];
                    if (s == Ink && within(nx, ny)) {
                        s = mark;
                        m_stack.push_back(index(nx, ny));
                    }
                }
        }
        return patch;
    }

private:
    size_t index(int x, int y) const { return size_t(y) * size_t(m_w) + size_t(x); }

    int m_w;
    int m_h;
    std::vector<uint8_t> m_state;
    std::vector<size_t> m_stack;
};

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
    InkMap map(grey, w, h, verdict.paper - kInkContrast);

    // The dark edge: the ink in the border, and what joins it in the zone.
    const auto inZone = [&](int x, int y) {
        return x < zx || x >= w - zx || y < zy || y >= h - zy;
    };
    long long edgePixels = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x < bx || x >= w - bx || y < by || y >= h - by) && map.at(x, y) == InkMap::Ink)
                edgePixels += map.fill(x, y, InkMap::Edge, inZone).pixels;

    // What is left, patch by patch.
    const double speck = std::max(w, h) / kSpeckShare;
    long long inkPixels = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (map.at(x, y) != InkMap::Ink)
                continue;
            const InkMap::Patch patch =
                map.fill(x, y, InkMap::Counted, [](int, int) { return true; });
            if (patch.width() <= speck && patch.height() <= speck) {
                ++verdict.specks;
            } else {
                ++verdict.marks;
                inkPixels += patch.pixels;
            }
        }

    const double area = double(w) * double(h);
    verdict.ink = double(inkPixels) / area;
    verdict.edge = double(edgePixels) / area;
    verdict.blank = verdict.marks == 0;
    return verdict;
}

int pictureSide() {
    return kPictureSide;
}

} // namespace blank
