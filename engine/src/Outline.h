#pragma once

#include "PdfOutline.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <string>
#include <vector>

class QPDF;

namespace engine {

class LoadedDocument;
struct OutlineNode; // one entry as read (Outline.cpp)

// The outline (bookmarks) of one loaded document, read once with qpdf's
// outline helpers: each entry with its title, style, open state and the page
// and place it leads to, through a destination, a named destination (the
// catalog's /Dests or the /Dests name tree) or a GoTo action. An entry whose
// target is broken, missing or no page of the document leads nowhere; an
// entry met a second time (a loop, or one entry under two parents) is left
// out the second time. Reading never fails: what cannot be read is left out.
//
// Holds nothing of the document: it may outlive it. Made and used on the
// thread that owns the document.
class SourceOutline {
public:
    explicit SourceOutline(LoadedDocument& source);
    ~SourceOutline();
    SourceOutline(const SourceOutline&) = delete;
    SourceOutline& operator=(const SourceOutline&) = delete;

    // The entries that lead to a page, and those with such entries below them
    // (leading to their first one's page), as the window shows them.
    std::vector<OutlineEntry> entries() const;

    // Gives out an outline of the entries that lead to its pages. pages are
    // the source's page numbers (1-based) of out's pages, newPages those
    // pages in out, in the same order; a page given twice is led to where it
    // comes first. An entry leads to its page's new place, at the same
    // position and zoom; nesting is kept among the kept entries, and an entry
    // whose page is not in out but that has kept entries below it stays as
    // their parent, leading where its first one leads. Without any kept
    // entry out gets no outline.
    void copyInto(QPDF& out, const std::vector<int>& pages,
                  const std::vector<QPDFObjectHandle>& newPages) const;

private:
    std::vector<OutlineNode> m_top;
};

} // namespace engine
