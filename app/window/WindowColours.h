#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// Colours that stay readable under any desktop palette, light or dark:
// contrast as WCAG measures it, and the nearest shade of a design colour that
// reaches it.
namespace colours {

// Text: 4.5:1 against its background, WCAG's level for text of any size.
constexpr double TextContrast = 4.5;
// The edge of a check box or option button: WCAG's 3:1 for a control's parts.
constexpr double IndicatorContrast = 3.0;

// WCAG contrast ratio of two colours, 1 to 21.
double contrast(const QColor& a, const QColor& b);

// The colour of colour's hue nearest to it that reaches minimum against
// background: lighter on a dark background, darker on a light one (so the
// design's navy stays navy on the light desktop, and turns light blue on a
// dark one).
QColor readableOn(const QColor& colour, const QColor& background, double minimum = TextContrast);

// The Window colour that gives check boxes and option buttons drawn on
// background an edge that shows.
QColor indicatorWindow(const QColor& background);

// The text colour of an enabled control; a disabled one keeps the desktop's grey.
void setTextColour(QWidget* w, const QColor& colour);

// Sets role of w, in the groups an enabled control is drawn with.
void setRole(QWidget* w, QPalette::ColorRole role, const QColor& colour);

// The chosen rows of a view: the desktop's highlight with its text in black
// or white, whichever reads better, and the highlight itself a shade further
// off when neither reaches the contrast of text.
void makeSelectionReadable(QPalette& palette, const QPalette& desktop);

// A 0xBBGGRR value as a colour.
QColor fromBgr(quint32 bgr);

} // namespace colours
