#pragma once

#include "PdfPageLabels.h"

namespace engine {

class LoadedDocument;

// The page labels of source, read with qpdf's page-label helper: one range
// for each page where the numbering changes. A document without labels, or
// whose labels cannot be read, has none.
PageLabels readPageLabels(LoadedDocument& source);

} // namespace engine
