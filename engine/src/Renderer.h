#pragma once

#include "FileStamp.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <chrono>
#include <memory>

namespace engine {

// A PDF file to draw, as the loaded document found it.
struct RenderSource {
    QString path;  // absolute
    QString shown; // as the caller gave it, for messages
    QByteArray password;
    FileStamp stamp; // an invalid stamp: nothing to draw
};

// Draws pages of PDF files. A renderer keeps the document it drew last (a
// document is opened once, not per page) and may open the next one ahead.
// It is used by one thread at a time. Poppler does the drawing
// (makePopplerRenderer); the interface is this small so that the drawing can
// move into a process of its own.
class Renderer {
public:
    virtual ~Renderer() = default;

    // Says which document comes next, without waiting: it starts opening
    // source (a preload of it under way or done is kept, any other is let go;
    // an invalid source only lets go).
    virtual void preload(const RenderSource& source) = 0;

    // Draws page (1-based) of source at dpi. Throws PdfError naming
    // source.shown: RenderTimeout when it takes longer than timeout (the work
    // is then abandoned: it runs on to its end on its own thread, holding its
    // own document), RenderFailed, NeedsPassword, WrongPassword.
    virtual QImage render(const RenderSource& source, int page, int dpi,
                          std::chrono::milliseconds timeout) = 0;

    // Lets go of every document it holds or preloads; false when it held
    // none.
    virtual bool release() = 0;
};

// The renderer over Poppler, the one unit of the engine that uses it. Its
// first use silences Poppler's messages for the whole process.
std::unique_ptr<Renderer> makePopplerRenderer();

} // namespace engine
