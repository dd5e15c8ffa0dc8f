#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <optional>

namespace engine {

// The top of the text that page (a page dictionary) shows in its contents:
// the highest point of any line of text (its baseline raised by its font
// size), in the page's default coordinates, within its crop box. None for a
// page that shows no text there (text inside form XObjects is not looked
// at), or that is turned (/Rotate), where the page's top is another side.
// Reads the content streams; never throws.
std::optional<double> textTopOf(QPDFObjectHandle page);

} // namespace engine
