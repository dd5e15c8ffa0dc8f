#pragma once

#include "PdfOutline.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <vector>

namespace engine {

// The text that page (a page dictionary) shows in its contents: each piece's
// baseline and font size in the page's default coordinates, within its crop
// box. None for a page that shows no text there (text inside form XObjects
// is not looked at), or that is turned (/Rotate), where the page's top is
// another side. Reads the content streams; never throws.
std::vector<PageTextLine> textOf(QPDFObjectHandle page);

} // namespace engine
