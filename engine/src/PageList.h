#pragma once

#include <QString>

#include <vector>

// The page-list text of CopyPagesToFile, and the page range every page
// number must fall in.
namespace engine {

// The pages that text names, in its order: one page number in decimal
// digits, or several separated by commas ("7", "2,5,9"; spaces around each
// are allowed). Throws PdfError naming file: InvalidArgument for text that is
// no such list, OutOfRange for a page outside 1 to pageCount.
std::vector<int> parsePageList(const QString& text, int pageCount, const QString& file);

// Throws PdfError (OutOfRange) naming file unless 1 <= page <= pageCount.
void checkPage(int page, int pageCount, const QString& file);

} // namespace engine
