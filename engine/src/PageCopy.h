#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <memory>
#include <vector>

class QPDF;
class QPDFAcroFormDocumentHelper;
class QPDFNameTreeObjectHelper;
class QPDFPageLabelDocumentHelper;

namespace engine {

class AtomicFile;
class LoadedDocument;
class ResourcePruner;
class SourceOutline;
struct Destination;

// Copies pages of one loaded document into new PDF files, each as a page of
// the new file keeps it: its annotations, links and form fields, its page
// label (renumbered for the new file), the document information, metadata,
// language and the source's encryption. Resources shared with other pages
// are pruned to what the copied pages use. Annotations that are no
// dictionary (null, a missing object, anything else) are left out; so are
// links to pages the new file does not hold, also through named destinations
// (the new file keeps none); links between pages that are both in the new
// file lead to their new pages. The source's pages are as before afterwards.
//
// A copier keeps what it has worked out about its document from copy to
// copy. It needs no PdfEngine: one copier over one LoadedDocument per
// thread, on the thread that owns the document.
class PageCopier {
public:
    explicit PageCopier(LoadedDocument& source);
    ~PageCopier();
    PageCopier(const PageCopier&) = delete;
    PageCopier& operator=(const PageCopier&) = delete;

    // Writes a new PDF at destination (0666 less the umask) holding pages
    // (1-based, valid, in this order). Throws PdfError; a failure leaves no
    // file.
    void copy(const std::vector<int>& pages, const Destination& destination);

    // The same PDF written whole into file, which is left for the caller to
    // give its name (or to drop). Throws PdfError: naming file's destination
    // when it cannot be written, or the source when the pages cannot be
    // copied (Damaged, naming the page of a one-page copy).
    void write(const std::vector<int>& pages, AtomicFile& file);

    // Whether a file keeps the outline entries that lead to its pages: one
    // of several pages does, one of one page only when asked.
    enum class Outline { OfSeveralPages, Kept };
    void write(const std::vector<int>& pages, AtomicFile& file, Outline outline);

private:
    struct CopiedPage;
    void writePages(const std::vector<int>& pages, AtomicFile& file, Outline outline);
    void relink(std::vector<CopiedPage>& copied, QPDF& out);
    void copyOutline(const std::vector<int>& pages, const std::vector<CopiedPage>& copied,
                     QPDF& out);
    // The explicit destination (an array) that name leads to in the source,
    // or null.
    QPDFObjectHandle namedDestination(QPDFObjectHandle name);
    // Whether the analysis says name leads to no page of newPages (by the
    // source's page objects), or nowhere: then it need not be looked up.
    bool leadsElsewhere(QPDFObjectHandle name,
                        const std::map<QPDFObjGen, QPDFObjectHandle>& newPages);

    LoadedDocument& m_source;
    std::unique_ptr<ResourcePruner> m_pruner;
    std::unique_ptr<QPDFAcroFormDocumentHelper> m_acroForm;
    std::unique_ptr<QPDFPageLabelDocumentHelper> m_labels;
    bool m_namesLookedUp = false;
    std::unique_ptr<QPDFNameTreeObjectHelper> m_namedDestinations;
    std::shared_ptr<const SourceOutline>
        m_outline; // the source's, on the first file of several pages
};

} // namespace engine
