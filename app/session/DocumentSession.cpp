/*
 * Reads documents, asking for a password where one is wanted, and keeps the engine, path and
 * password of the open one. A new document is read apart from the session and swapped in by
 * adopt(), so a failed read changes nothing. The engine can be let go while path and password
 * stay, and engine() then loads it again from them. Engines given up go to intake::release(),
 * which frees them on another thread.
 */
#include "DocumentSession.h"

#include "DocumentOpening.h"
#include "PasswordPrompt.h"
#include "PrivateTempFolder.h"
#include "registry.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

bool wantsPassword(const PdfError& error) {
    return error.kind() == PdfError::Kind::NeedsPassword ||
           error.kind() == PdfError::Kind::WrongPassword;
}

} // namespace

// Moving from objPdf may hand over null, when no engine is held; release() then returns without
// starting a job.
DocumentSession::~DocumentSession() {
    intake::release(std::shared_ptr<PdfEngine>(std::move(objPdf)));
}

std::optional<OpenedDocument> DocumentSession::read(const QString& path,
                                                    PdfEngine::Previews previews,
                                                    PasswordPrompt* prompt) {
    OpenedDocument opened;
    opened.engine = std::make_unique<PdfEngine>(previews);
    opened.path = path;
    try {
        // Tried with an empty password first, so a document that needs none never prompts.
        opened.engine->OpenDocument(path, QString());
        return opened;
    } catch (const PdfError& e) {
        if (!wantsPassword(e) || !prompt)
            throw;
    }
    bool wrongBefore = false;
    for (;;) {
        QString password;
        if (!prompt->askPassword(path, wrongBefore, password))
            return std::nullopt;
        try {
            opened.engine->OpenDocument(path, password);
            opened.password = password;
            return opened;
        } catch (const PdfError& e) {
            password.fill(QLatin1Char('\0'));
            if (!wantsPassword(e))
                throw;
        }
        // Tells the next askPassword() call that the last answer was refused.
        wrongBefore = true;
    }
}

bool DocumentSession::open(const QString& path, PasswordPrompt* prompt) {
    std::optional<OpenedDocument> opened = read(path, m_previews, prompt);
    if (!opened)
        return false;
    adopt(std::move(*opened));
    return true;
}

void DocumentSession::adopt(OpenedDocument document) {
    intake::release(std::shared_ptr<PdfEngine>(std::move(objPdf)));
    objPdf = std::move(document.engine);
    sPdfFile = document.path;
    sPdfPassword = document.password;
}

void DocumentSession::close() {
    intake::release(std::shared_ptr<PdfEngine>(std::move(objPdf)));
    sPdfFile.clear();
    // Overwritten before clear(), after which no characters would be left to overwrite.
    sPdfPassword.fill(QLatin1Char('\0'));
    sPdfPassword.clear();
}

PdfEngine& DocumentSession::engine() {
    if (objPdf)
        return *objPdf;
    if (sPdfFile.isEmpty())
        throw PdfError(PdfError::Kind::NoDocument, QString(), tr("No document is open."));
    // Kept in a local until the document has opened: if that throws, objPdf stays null and the
    // next call tries again.
    auto engine = std::make_unique<PdfEngine>(m_previews);
    engine->OpenDocument(sPdfFile, sPdfPassword);
    objPdf = std::move(engine);
    return *objPdf;
}

void DocumentSession::releaseEngine(std::unique_ptr<PageRun> pages) {
    // Path and password are left alone, so isOpen() stays true and engine() can reload.
    intake::release(std::move(pages), std::shared_ptr<PdfEngine>(std::move(objPdf)));
}

void DocumentSession::rewriteToCopyIn(PrivateTempFolder& folder) {
    // A folder of its own keeps the copy's name equal to the document's
    // without ever replacing an existing file, the document itself included
    // when it lies in the temporary folder.
    const QString tempFolder = folder.path();
    if (tempFolder.isEmpty())
        throw PdfError(PdfError::Kind::WriteFailed, QString(),
                       tr("No folder of its own can be made in the temporary folder %1.")
                           .arg(QDir::toNativeSeparators(QDir::tempPath())));
    // The name is joined without a separator, so this relies on tempFolder ending in one.
    QTemporaryDir copyFolder(tempFolder + QStringLiteral("copy-XXXXXX"));
    if (!copyFolder.isValid())
        throw PdfError(PdfError::Kind::WriteFailed, QString(),
                       tr("No folder can be created in the temporary folder %1: %2")
                           .arg(QDir::toNativeSeparators(tempFolder), copyFolder.errorString()));
    const QString copyPath =
        copyFolder.path() + QLatin1Char('/') + registry::FileNameFromPath(sPdfFile);
    engine().RewriteFile(sPdfFile, copyPath, sPdfPassword);
    // Reached only once the copy is written. If RewriteFile() throws, the folder is removed with
    // copyFolder and sPdfFile still names the earlier file.
    copyFolder.setAutoRemove(false);
    sPdfFile = copyPath;
}
