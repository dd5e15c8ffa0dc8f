#pragma once

#include <QList>
#include <QString>

// The rules that turn the user's choice and the document's file name into the
// files of an extraction run. Pure text and number handling: no window, engine
// or file system. Paths use "/" as the separator; comparisons are exact and
// case-sensitive. File names are the same in every language; the captions and
// messages are translated in the context "plan", with numbers in plain
// decimal digits.
namespace plan {

// The folder the user picked, ending with one "/"; empty when folder is empty.
QString NormalizeFolder(const QString& folder);

// The document file name with every occurrence of its name tail (its last
// four characters, or the whole name when shorter) replaced by "/".
QString DocumentFolderPart(const QString& fileName);

// The document file name with every occurrence of its name tail removed.
QString DocumentBaseName(const QString& fileName);

// Base name, page number in decimal, ".pdf".
QString PageFileName(const QString& fileName, int page);

// The text naming one page for PdfEngine::CopyPagesToFile.
QString PageListText(int page);

// The text naming several pages for PdfEngine::CopyPagesToFile, in their
// order, separated by commas: "2,5,9".
QString PageListText(const QList<int>& pages);

// Pages (ascending) as a reader takes them in: runs of consecutive pages as
// ranges, the rest one by one ("1-1000", "2-5, 9").
QString PageRangesText(const QList<int>& pages);

// The one file that holds the selected pages when they go into a single
// file: base name, "_selected.pdf".
QString CombinedFileName(const QString& fileName);

// The file of the pages first to last of the document when they go into
// files of a few pages each: base name, first, "-", last, ".pdf"
// ("Report11-20.pdf"), also when first and last are the same page.
QString RangeFileName(const QString& fileName, int first, int last);

enum class ExtractMode { SelectedPages, AllPages };

// Page numbers to write, ascending: every page for AllPages, the checked rows
// (row i is page i) for SelectedPages.
QList<int> PagesToExtract(ExtractMode mode, int pageCount, const QList<bool>& rowChecked);

// "Extracted Page(s) n (of N)", in the user's language.
QString ProgressCaption(int page, int pageCount);

// The message shown when a run has written its pages, as written here; the
// user reads CompletionText().
inline constexpr const char* CompletionMessage =
    QT_TRANSLATE_NOOP("plan", "PDF Page(s) Extraction - Completed !");

// CompletionMessage in the user's language.
QString CompletionText();

// "1 page", "12 pages", in the user's language.
QString PagesText(int count);

// The question before a run replaces count files of its own in
// documentFolder ("3 files in /out/Report/ will be replaced. Replace
// them?"), and before it replaces file, one that the first answer did not
// cover; in the user's language.
QString ReplaceFilesText(int count, const QString& documentFolder);
QString ReplaceFileText(const QString& file);

} // namespace plan
