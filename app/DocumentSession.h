#pragma once

#include "PdfEngine.h"

#include <QCoreApplication>
#include <QString>

#include <memory>

class PrivateTempFolder;

// The open document: the engine that holds it, its path (or its repaired
// copy's), its password and the intake that opened it. The window keeps one
// as its state and the command line one per document; an extraction run
// works on it. It knows nothing of who shows the document.
class DocumentSession {
    Q_DECLARE_TR_FUNCTIONS(DocumentSession)

public:
    // previews: whether the session's engines draw pages (one that only
    // writes pages starts no renderer program).
    explicit DocumentSession(PdfEngine::Previews previews = PdfEngine::Previews::Drawn)
        : m_previews(previews) {}

    // The engine holding the open document, or none. Shared: a preview keeps
    // the engine it renders with while it waits, when an intake or a run
    // replaces or releases this one meanwhile.
    std::shared_ptr<PdfEngine> objPdf;
    QString sPdfFile;     // path of the open document (or of its rewritten copy)
    QString sPdfPassword; // password of the open document; never shown or logged
    // Bumped by every intake: an intake, or a preview, of an older one stops.
    int intakeGeneration = 0;

    // A new engine with nothing loaded, as this session's engines are made.
    std::unique_ptr<PdfEngine> newEngine() const;

    // Loads path with password (may be empty) into a new engine and makes it
    // the open document; throws PdfError, leaving the session as it was,
    // when it cannot be opened.
    void open(const QString& path, const QString& password);

    // objPdf, loaded again from sPdfFile when a run released it. Throws
    // PdfError, with nothing loaded, when the document cannot be opened (or
    // none is open: NoDocument).
    PdfEngine& engine();

    // objPdf := nothing. A long document's parse takes a while to release (a
    // fifth of a second at 10,000 pages): it is freed on a thread of its own,
    // after the pages of a run that used it (finished; may be null), whose
    // workers' parses go there too. Nobody waits for either.
    void releaseEngine(std::unique_ptr<PageRun> pages);

    // Writes a clean, repaired copy of sPdfFile into a new folder of its own
    // inside folder, under the document's file name, and points sPdfFile at
    // it: the output names, which come from the file name, stay the same.
    // Throws PdfError.
    void rewriteToCopyIn(PrivateTempFolder& folder);

private:
    PdfEngine::Previews m_previews;
};
