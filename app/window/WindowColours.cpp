#include "WindowColours.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace colours {

namespace {

// Relative luminance of a colour (sRGB, as WCAG measures it).
double luminance(const QColor& colour) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

} // namespace

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& colour, const QColor& background, double minimum) {
    if (contrast(colour, background) >= minimum)
        return colour;
    const bool lighter = contrast(Qt::white, background) > contrast(Qt::black, background);
    const QColor hsl = colour.toHsl();
    for (int lightness = hsl.lightness(); lightness >= 0 && lightness <= 255;
         lightness += lighter ? 1 : -1) {
        const QColor shade = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness);
        if (contrast(shade, background) >= minimum)
            return shade;
    }
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

QColor indicatorWindow(const QColor& background) {
    // The desktop's style (Fusion here) draws the edge a shade darker than the
    // Window colour (by 1.27 for a box, 1.5 for a circle), which on that same
    // colour hardly shows, and barely at all on a dark one; the edge is 1
    // pixel wide, and a circle's is smoothed, hence the margin over
    // IndicatorContrast.
    const bool lighter = contrast(Qt::white, background) > contrast(Qt::black, background);
    for (int grey = lighter ? background.lightness() : 255; grey >= 0 && grey <= 255;
         grey += lighter ? 1 : -1) {
        const QColor window(grey, grey, grey);
        const QColor faintest = lighter ? window.darker(150) : window.darker(140).lighter(110);
        if (contrast(faintest, background) >= IndicatorContrast + 1)
            return window;
    }
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

void setTextColour(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, colour);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    w->setPalette(pal);
}

void setRole(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    QPalette pal = w->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, role, colour);
    w->setPalette(pal);
}

void makeSelectionReadable(QPalette& palette, const QPalette& desktop) {
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor highlight = desktop.color(group, QPalette::Highlight);
        const QColor text = contrast(Qt::black, highlight) >= contrast(Qt::white, highlight)
                                ? QColor(Qt::black)
                                : QColor(Qt::white);
        palette.setColor(group, QPalette::HighlightedText, text);
        palette.setColor(group, QPalette::Highlight, readableOn(highlight, text));
    }
}

QColor fromBgr(quint32 bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace colours
