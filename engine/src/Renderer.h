#pragma once

#include "FileStamp.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace engine {

// A PDF file to draw, as the loaded document found it.
struct RenderSource {
    QString path;  // absolute
    QString shown; // as the caller gave it, for messages
    QByteArray password;
    FileStamp stamp; // an invalid stamp: nothing to draw
};

// Called while a render waits; false stops the wait (see render()).
using RenderWait = std::function<bool()>;

// Draws pages of PDF files as JPEG pictures. A renderer keeps the document it
// drew last (a document is opened once, not per page) and opens the next one
// ahead. It is used by one thread at a time.
class Renderer {
public:
    virtual ~Renderer() = default;

    // Says which document comes next, without waiting: it starts opening
    // source (one under way or done is kept, any other is let go; an invalid
    // source only lets go).
    virtual void preload(const RenderSource& source) = 0;

    // Draws page (1-based) of source at dpi, its longer side at most
    // longestSide pixels (a larger page is drawn at the resolution that makes
    // that side longestSide pixels), and answers the JPEG bytes. While it
    // waits, wait (when set) is called about every 10 ms; the render is
    // abandoned when it answers false. Throws PdfError naming source.shown:
    // RenderTimeout when it takes longer than timeout, Cancelled when wait
    // stopped it, RenderFailed (also when the drawing ended unexpectedly),
    // NeedsPassword, WrongPassword. wait may call preload() and release():
    // they take effect when the render ends.
    virtual QByteArray render(const RenderSource& source, int page, int dpi, int longestSide,
                              std::chrono::milliseconds timeout, const RenderWait& wait) = 0;

    // Lets go of every document it holds or opens (its helper ends).
    virtual void release() = 0;
};

// Where a renderer's helper comes from: the one kept ready for the next
// document (see keepHelperReady()), else a new one; or always a new one (a
// renderer on a thread that may end before the program: the helper kept ready
// in its stead would be started by that thread, and end with it).
enum class HelperStart { ReadyOrNew, New };

// The renderer that draws in the helper program pagelift-render, found at
// ../libexec/pagelift/pagelift-render from the folder of the running program (see
// RenderProcess.h).
std::unique_ptr<Renderer> makeProcessRenderer(HelperStart start = HelperStart::ReadyOrNew);

} // namespace engine
