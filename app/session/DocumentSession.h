#pragma once

#include "PdfEngine.h"

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <optional>

class PageRun;
class PasswordPrompt;
class PrivateTempFolder;

// A document as it was read: the engine that holds it, its path and the
// password that opened it (empty for none).
struct OpenedDocument {
    std::unique_ptr<PdfEngine> engine;
    QString path;
    QString password;
};

// The open document: the engine that holds it, its path (or its repaired
// copy's) and its password. The window keeps one, and the command line one per
// document; an extraction run works on it. It knows nothing of who shows the
// document. Used by one thread at a time: the one that opened it, or the
// thread of a run that it is handed to for the run's length.
class DocumentSession {
    Q_DECLARE_TR_FUNCTIONS(DocumentSession)

public:
    // previews: whether the session's engines draw pages (one that only
    // writes pages starts no renderer program).
    explicit DocumentSession(PdfEngine::Previews previews = PdfEngine::Previews::None)
        : m_previews(previews) {}
    ~DocumentSession(); // the engine freed off this thread
    DocumentSession(const DocumentSession&) = delete;
    DocumentSession& operator=(const DocumentSession&) = delete;

    // Reads path into a new engine made as previews says, asking prompt for
    // the password while the document wants one (prompt may be null: a
    // protected document then fails as such). Throws PdfError when it cannot
    // be read; nothing when prompt gave no password. Touches no session: a
    // window reads on a thread of its own and hands the result to adopt().
    static std::optional<OpenedDocument> read(const QString& path, PdfEngine::Previews previews,
                                              PasswordPrompt* prompt);

    // read(), then adopt(): false when prompt gave no password, the session
    // then left as it was, as it is when this throws.
    bool open(const QString& path, PasswordPrompt* prompt);

    // document becomes the open one; the previous engine is freed off this
    // thread (a long document's parse takes a while to free).
    void adopt(OpenedDocument document);

    // No document open any more.
    void close();

    bool isOpen() const { return !sPdfFile.isEmpty(); }
    // Path of the open document (or of its rewritten copy); empty for none.
    const QString& path() const { return sPdfFile; }
    // Its password, for the calls that read it again; never shown or logged.
    const QString& password() const { return sPdfPassword; }
    // Whether an engine holds the document now (a run releases it).
    bool hasEngine() const { return bool(objPdf); }

    // The engine holding the document, loaded again from path() when a run
    // released it. Throws PdfError, with nothing loaded, when the document
    // cannot be opened (or none is open: NoDocument).
    PdfEngine& engine();

    // Lets go of the engine. A long document's parse takes a while to free
    // (a fifth of a second at 10,000 pages): it is freed on a thread of its
    // own, after the pages of a run that used it (finished; may be null),
    // whose workers' parses go there too. Nobody waits for either.
    void releaseEngine(std::unique_ptr<PageRun> pages);

    // Writes a clean, repaired copy of path() into a new folder of its own
    // inside folder, under the document's file name, and points path() at
    // it: the output names, which come from the file name, stay the same.
    // Throws PdfError.
    void rewriteToCopyIn(PrivateTempFolder& folder);

private:
    PdfEngine::Previews m_previews;
    std::unique_ptr<PdfEngine> objPdf;
    QString sPdfFile;     // path of the open document (or of its rewritten copy)
    QString sPdfPassword; // password of the open document; never shown or logged
};
