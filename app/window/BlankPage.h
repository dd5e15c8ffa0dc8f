#pragma once

#include <QImage>

// Whether a page is blank: the rule behind ticking (or unticking) the blank
// backs of a scanned document. It reads the page's picture only, so a scan
// (one large image) and a page an office program or TeX wrote (text and
// lines) are judged alike, and so is whatever draws nothing that shows
// (white text, an OCR layer's invisible text).
//
// The rule, as it reads the picture:
//
// - Ink is a pixel whose darkest colour channel lies more than 80 grey levels
//   below the paper (so ink of any colour counts, yellow too). The paper is
//   the median of the picture inside its border, taken as 200 where it is
//   darker: grey or yellowed scanned paper is paper, while a page mostly
//   covered by a dark picture or fill has its dark counted as ink. 80 levels
//   lies between what a blank sheet shows (scanner noise of up to 24 levels,
//   JPEG ringing of up to 13 beside black strokes, the print of the other
//   side showing through at up to 60) and the lightest text that must count
//   (a 10-point page number in 50 % grey reaches 120, 135 below white paper;
//   black text reaches 0-30).
// - The scan's dark edge is left out: the ink within 2 % of the picture's
//   sides (where the lid, the shadow of the sheet's edge, broken where the
//   edge lies flat, or the ground beside a skewed sheet lies), and the ink
//   joined to it within 10 % of the sides (a wider shadow, a skewed dark
//   border, a dark frame all round). Ink in those 10 % that is not joined to
//   the border counts: a page number at the foot lies there, commonly 12 mm
//   or more from the sheet's edge (2 % of an A4 page is 6 mm).
// - Specks are left out: a patch of touching ink (8 ways) that fits in a
//   square of 1/240 of the picture's longer side, 5 pixels at pictureSide()
//   or 1.2 mm on an A4 or Letter page, is dust, noise or a JPEG artefact.
//   Dust of 0.2-0.5 mm is 1-3 pixels there, two specks that touch 5. The
//   smallest marks that must count are larger: a page number "1" at 8 points
//   is 4 x 8 pixels, a lone 10-point letter "a" 7 x 6, a 10-point page
//   number 6 x 11.
// - A page is blank when no ink is left. Nothing more is allowed for: a page
//   number alone is 19-55 pixels of ink, as little as any dust one would let
//   pass, and a page taken for blank wrongly loses its content, where a blank
//   page taken for a drawn one only stays in the document.
//
// The sizes are shares of the picture; drawn at pictureSide() they are the
// figures above.
namespace blank {

struct Verdict {
    bool blank = false;
    // Share of the picture's pixels that are ink, once the dark edge and the
    // specks are left out (0 on a blank page).
    double ink = 0;
    // Patches of ink that count (touching pixels, larger than a speck).
    int marks = 0;
    // Patches left out as specks.
    int specks = 0;
    // Share of the picture's pixels left out as the dark edge.
    double edge = 0;
    // The paper's lightness that ink was measured against (200-255; 0 when
    // there was no picture).
    int paper = 0;
};

// The verdict on page, the picture of a whole page (any format; transparent
// parts count as white paper). A null picture is not blank: a page that could
// not be drawn is never taken for an empty one.
Verdict judge(const QImage& page);

// The longer side in pixels to draw a page at for judge() (with the page
// drawer: longestSide this, and a resolution of 300 dpi or more so that the
// page reaches it). There a 10-point page number's strokes reach full black
// (at 600 pixels only 82), and one in 50 % grey stays whole (at 1000 pixels a
// digit falls apart into specks); a picture takes about 7 ms to judge.
int pictureSide();

} // namespace blank
