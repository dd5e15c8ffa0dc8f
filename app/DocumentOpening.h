#pragma once

// Parsing a document is the one long step of opening it (a second and more
// for a long document): it runs on a thread of its own while the window
// handles its events. The engine is handed over whole: the thread has it
// until the future holds it again, and nobody else touches it meanwhile.

#include "PdfEngine.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace intake {

// What a load came to: the engine with the document loaded, or the engine
// without one and why.
struct Opened {
    std::unique_ptr<PdfEngine> engine;
    std::optional<PdfError> error;
};

// Loads path with password into engine (OpenDocument) on an intake thread.
// beforeParse, when set, is called on that thread first (a test's hold on
// the parse). A caller that lets the future go before it has its result
// leaves the engine to the thread, which ends it there.
QFuture<Opened> open(std::unique_ptr<PdfEngine> engine, const QString& path,
                     const QString& password, const std::function<void()>& beforeParse = {});

// Lets go of engine on an intake thread: the parse of a long document takes
// a while to free. Whoever else still holds it (a preview that waits for its
// picture) ends it when it lets go.
void release(std::shared_ptr<PdfEngine> engine);

// Ends pages (a finished run: nothing it wrote is left) on an intake thread,
// its workers' parses released there, then lets go of engine (may be null)
// as above.
void release(std::unique_ptr<PageRun> pages, std::shared_ptr<PdfEngine> engine);

// How many loads and releases are still under way, those nobody waits for
// any more included. A program that ends while one is must end without
// running the destructors of its static objects, which the thread may use
// (std::_Exit); one that ends by returning from main() waits for them when
// its application object goes.
int underWay();

} // namespace intake
