#include "DocumentSession.h"

#include "DocumentOpening.h"
#include "PrivateTempFolder.h"
#include "registry.h"

#include <QDir>
#include <QTemporaryDir>

std::unique_ptr<PdfEngine> DocumentSession::newEngine() const {
    return std::make_unique<PdfEngine>(m_previews);
}

void DocumentSession::open(const QString& path, const QString& password) {
    auto engine = newEngine();
    engine->OpenDocument(path, password);
    objPdf = std::move(engine);
    sPdfFile = path;
    sPdfPassword = password;
}

PdfEngine& DocumentSession::engine() {
    if (objPdf)
        return *objPdf;
    if (sPdfFile.isEmpty())
        throw PdfError(PdfError::Kind::NoDocument, QString(), tr("No document is open."));
    auto engine = newEngine();
    engine->OpenDocument(sPdfFile, sPdfPassword);
    objPdf = std::move(engine);
    return *objPdf;
}

void DocumentSession::releaseEngine(std::unique_ptr<PageRun> pages) {
    // Nothing else holds the engine by then but a preview that waits, which
    // keeps its own share.
    intake::release(std::move(pages), std::move(objPdf));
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
    QTemporaryDir copyFolder(tempFolder + QStringLiteral("copy-XXXXXX"));
    if (!copyFolder.isValid())
        throw PdfError(PdfError::Kind::WriteFailed, QString(),
                       tr("No folder can be created in the temporary folder %1: %2")
                           .arg(QDir::toNativeSeparators(tempFolder), copyFolder.errorString()));
    const QString copyPath =
        copyFolder.path() + QLatin1Char('/') + registry::FileNameFromPath(sPdfFile);
    engine().RewriteFile(sPdfFile, copyPath, sPdfPassword);
    copyFolder.setAutoRemove(false);
    sPdfFile = copyPath;
}
