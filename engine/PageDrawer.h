#pragma once

#include "PdfError.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Pages of one document drawn off the caller's thread, for a window that must
// never wait for a picture. Each of a few drawing threads has a helper
// program of its own (pagelift-render, see PdfEngine), so a page that takes
// long, or a helper that crashes, holds up only its own thread, and a hostile
// page costs only its helper. No qpdf parse is involved: the helpers read the
// file themselves, so drawing goes on whatever thread holds the document's
// engine meanwhile.
//
// Requests wait in the order of their priority (lower first), then in the
// order given; a free thread takes the first. Each gets exactly one answer,
// on a drawing thread (or on the caller's, for one dropped before it
// started): the caller's done must only hand it on to its own thread.
//
// Used by one thread (the caller's), which may destroy it: the destructor
// stops what is drawn, answers what waits (Cancelled) and waits for the
// drawing threads to end.
class PageDrawer {
public:
    struct Request {
        int page = 0; // 1-based
        int dpi = 72;
        // A page larger than this many pixels on a side at dpi is drawn at
        // the resolution that makes that side this long.
        int longestSide = 2000;
        // Set: the JPEG is written there (readable by its owner only, as
        // every file the engine writes: atomically); empty: it comes back in
        // the answer, and no file is written anywhere.
        QString file;
        int priority = 0;
    };
    struct Answer {
        quint64 ticket = 0;
        int page = 0;
        QString file;
        QByteArray jpeg; // when no file was asked for
        // Why it was not drawn: RenderFailed (also a helper that ended),
        // RenderTimeout, Cancelled, NoDocument, NeedsPassword, ...
        std::optional<PdfError> error;
    };
    using Done = std::function<void(Answer answer)>;

    // threads: how many pages may be drawn at once (at least 1).
    explicit PageDrawer(int threads = 1);
    ~PageDrawer();
    PageDrawer(const PageDrawer&) = delete;
    PageDrawer& operator=(const PageDrawer&) = delete;

    // The document later requests draw from (path as the caller shows it;
    // password may be empty). The first drawing thread's helper opens it at
    // once, so that the first page asked for only has to be drawn. An empty
    // path lets go of the document. Requests already given keep theirs.
    void setDocument(const QString& path, const QString& password);

    // Whether setDocument() has a helper open the document at once (the
    // default), or the first request starts one: a drawer that may never
    // draw holds no helper, nor the document in its memory. Off, the helper
    // of the document before is let go at setDocument().
    void setOpenAtOnce(bool atOnce);

    // How long one page may take before it is abandoned (RenderTimeout).
    void setTimeout(std::chrono::milliseconds timeout);

    // Queues request for the document set last; the ticket names it.
    quint64 draw(const Request& request, Done done);

    // A request that waits is dropped (answered Cancelled, on this thread);
    // one being drawn is stopped (answered Cancelled by its thread). A ticket
    // answered already is ignored.
    void cancel(quint64 ticket);
    void cancelAll();

    // cancelAll(), and every helper lets go of its document and ends (a run
    // wants the memory): the next request starts one again.
    void release();

    // Requests waiting or being drawn (answered not yet).
    int outstanding() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
