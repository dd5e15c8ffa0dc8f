#pragma once

#include <QImage>

// Whether a page is blank: the rule behind ticking (or unticking) the blank
// backs of a scanned document. It judges the page's picture only, so it is
// the same for a scan (one large image) and for a page an office program or
// TeX wrote (text and lines).
//
// The rule, as the picture is read:
//
// - Ink is a pixel whose darkest colour channel is more than 80 grey levels
//   below the paper (so ink of any colour counts, yellow too). The paper is
//   the page's median lightness, taken as no darker than 200: a scan's grey
//   or tinted paper (measured 225-245 on scans) is paper, not ink, while a
//   page mostly covered by a dark picture or a dark fill has its dark parts
//   counted as ink. 80 levels lies between what a blank scanned sheet shows
//   (noise of a few levels, JPEG ringing, the print of the other side
//   showing through the paper at 10-40 levels) and what the faintest text
//   shows at this picture's size (a page number's strokes at 120 levels and
//   more below the paper).
// - The scan's dark edge is left out: everything within 2 % of the picture's
//   sides (the border where a scanner's lid, the shadow of the sheet's edge
//   or the gap of a skewed sheet lies), and the ink joined to it within 10 %
//   of the sides (a wider dark band, a skewed dark border, a dark frame all
//   round). Ink within those 10 % that is not joined to the border counts: a
//   page number at the foot is there.
// - Specks are left out: a patch of touching ink pixels that fits in a
//   square of 1/250 of the picture's longer side (1.2 mm on an A4 page) is
//   dust, scanner noise or a JPEG artefact. A page number's digit at 8 points
//   is about twice that tall.
// - A page is blank when no ink is left after that. There is no allowance
//   beyond the specks: the smallest real mark on a nearly empty page (a
//   page number alone) is a few dozen pixels, too close to any amount of
//   dust one would allow, and a page taken for blank wrongly loses its
//   content where a blank page taken for drawn only stays in.
//
// The sizes are shares of the picture, so a page drawn at another size is
// judged alike; at pictureSide() they are the figures above.
namespace blank {

struct Verdict {
    bool blank = false;
    // Share of the picture's pixels that are ink, after the dark edge and
    // the specks are left out (0 on a blank page).
    double ink = 0;
    // Patches of ink that count (touching pixels, larger than a speck).
    int marks = 0;
    // Patches left out as specks.
    int specks = 0;
    // Share of the picture's pixels left out as the dark edge (ink in the
    // border and joined to it).
    double edge = 0;
    // The paper's lightness (200-255) that ink was measured against.
    int paper = 0;
};

// The verdict on page, a page drawn whole (any format; transparent parts
// are taken as white paper). A null picture is not blank: a page that could
// not be drawn is never taken for an empty one.
Verdict judge(const QImage& page);

// The longer side, in pixels, to draw a page at for judge(): large enough
// for a small page number's strokes to stand out from the paper, small
// enough to draw and judge a long document quickly.
int pictureSide();

} // namespace blank
