#pragma once

// Parsing a document is the one long step of opening it (a second and more
// for a long document): a window reads it on an intake thread and steps on
// the answer. What is read is handed over whole: the thread has it until the
// future holds it, and nobody else touches it meanwhile.

#include "Chapters.h"
#include "DocumentSession.h"
#include "PdfEngine.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PasswordPrompt;

namespace intake {

// What reading a document came to: the document with what a window lists of
// it, or why it was not opened (no error and no document: no password given).
struct Reading {
    std::optional<OpenedDocument> document;
    std::optional<PdfError> error;
    int pageCount = 0;
    // The outline's chapters, each told whether it starts mid-page (their
    // ends not set).
    QList<plan::Chapter> chapters;
    PageLabels labels;
};

// What a window lists of a document, known before its chapters are: the
// outline's starts take a look at the text of many pages, which the rows
// need not wait for.
struct Listing {
    QString path;
    QString password; // never shown or logged
    int pageCount = 0;
    PageLabels labels;
};

// Reads path as DocumentSession::read does (engines that draw no pages),
// asking prompt while the document wants a password, then counts its pages
// and reads its outline and page labels; here and now. listable, when set,
// is told what can be listed once the pages are counted, before the
// chapters are read (only for a document that opens).
Reading readNow(const QString& path, PasswordPrompt* prompt,
                const std::function<void(const Listing&)>& listable = {});

// readNow() on an intake thread, prompt asked there; listable and done get
// what was read, there too (done must only hand it on: a caller that no
// longer wants it lets it go on that thread, where the document is freed).
// beforeParse, when set, is called on that thread first (a test's hold on
// the parse).
void read(const QString& path, std::shared_ptr<PasswordPrompt> prompt,
          std::function<void(const Listing&)> listable,
          std::function<void(std::shared_ptr<Reading>)> done,
          const std::function<void()>& beforeParse = {});

// Lets go of engine on an intake thread: the parse of a long document takes
// a while to free.
void release(std::shared_ptr<PdfEngine> engine);

// Ends pages (a finished run: nothing it wrote is left) on an intake thread,
// its workers' parses released there, then lets go of engine (may be null)
// as above.
void release(std::unique_ptr<PageRun> pages, std::shared_ptr<PdfEngine> engine);

// How many reads and releases are still under way, those nobody waits for
// any more included. A program that ends while one is must end without
// running the destructors of its static objects, which the thread may use
// (std::_Exit); one that ends by returning from main() waits for them when
// its application object goes.
int underWay();

} // namespace intake
