#pragma once

#include <QString>

#include <memory>
#include <stdexcept>

// Every failure of the engine: its what() is a sentence a user can read, naming
// the file and the reason ("Report.pdf: not a PDF file").
class PdfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One loaded PDF document with a current page. Structure work (load, count,
// copy, repair) is done with qpdf, rendering with Poppler. Every operation that
// fails throws PdfError. Every file the engine writes is written to a new
// temporary file in the destination's folder and renamed into place, so a
// failure never leaves a half-written file and a link planted at the
// destination's name is replaced, not followed.
class PdfEngine {
public:
    PdfEngine();
    ~PdfEngine();
    PdfEngine(const PdfEngine&) = delete;
    PdfEngine& operator=(const PdfEngine&) = delete;

    // Loads the document at path (password may be empty). Opening the document
    // that is already loaded, unchanged on disk (same size and modification
    // time), reuses the parsed document. The current page becomes 1.
    void OpenDocument(const QString& path, const QString& password);

    // Page count of the loaded document.
    int CountPages() const;

    // Makes page (1-based) the current page; throws when out of range.
    void GoToPage(int page);

    // Writes page of the loaded document as a JPEG image at path, at dpi dots
    // per inch. format must be 1 (JPEG). A render that runs longer than the
    // render timeout is abandoned with a PdfError.
    void RenderPage(int dpi, int page, int format, const QString& path);

    // Writes a new PDF at destination holding the pages that the page-list
    // text names ("7", or "2,5,9" in that order) of the source file, with
    // their annotations, links and form fields, page labels renumbered, the
    // document information and the source's encryption. Resources are pruned
    // to what the copied pages use.
    void CopyPagesToFile(const QString& source, const QString& password,
                         const QString& destination, const QString& pages);

    // Kind 2: how the loaded document was read: 1 cleanly, 3 damaged and
    // reconstructed. Other kinds answer 0.
    int QueryDocumentInfo(int kind) const;

    // Writes a clean, repaired copy of source with the same pages at destination.
    void RewriteFile(const QString& source, const QString& destination, const QString& password);

    // How long one RenderPage may take before it is abandoned (milliseconds).
    void setRenderTimeout(int milliseconds);

    // How many times a document has been parsed by this object (for tests of
    // the reuse of a loaded document).
    int parseCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
