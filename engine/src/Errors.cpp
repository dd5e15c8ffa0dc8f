#include "Errors.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

QString messageOf(const QString& file, const QString& reason) {
    if (file.isEmpty())
        return reason;
    const QString name = QFileInfo(file).fileName();
    return (name.isEmpty() ? file : name) + QStringLiteral(": ") + reason;
}

QString native(const QString& folder) {
    return QDir::toNativeSeparators(folder);
}

} // namespace

PdfError::PdfError(Kind kind, const QString& file, const QString& reason)
    : std::runtime_error(messageOf(file, reason).toStdString()), m_kind(kind), m_file(file),
      m_reason(reason) {}

namespace engine::errors {

using Kind = PdfError::Kind;

PdfError noSuchFile(const QString& file) {
    return PdfError(Kind::NoSuchFile, file, QStringLiteral("no such file"));
}

PdfError isFolder(const QString& file) {
    return PdfError(Kind::NotPdf, file, QStringLiteral("is a folder, not a PDF file"));
}

PdfError notRegularFile(const QString& file) {
    return PdfError(Kind::NotPdf, file, QStringLiteral("not a PDF file (not a regular file)"));
}

PdfError notPdf(const QString& file) {
    return PdfError(Kind::NotPdf, file, QStringLiteral("not a PDF file"));
}

PdfError unreadable(const QString& file, const QString& why) {
    return PdfError(Kind::ReadFailed, file,
                    why.isEmpty() ? QStringLiteral("cannot be read")
                                  : QStringLiteral("cannot be read (%1)").arg(why));
}

PdfError password(const QString& file, bool passwordGiven) {
    return passwordGiven
               ? PdfError(Kind::WrongPassword, file, QStringLiteral("the password is wrong"))
               : PdfError(Kind::NeedsPassword, file,
                          QStringLiteral("a password is required to open this document"));
}

PdfError damaged(const QString& file) {
    return PdfError(Kind::Damaged, file, QStringLiteral("the file is damaged beyond repair"));
}

PdfError unsupportedFeature(const QString& file) {
    return PdfError(Kind::Unsupported, file,
                    QStringLiteral("uses a feature that is not supported"));
}

PdfError noDocument() {
    return PdfError(Kind::NoDocument, QString(), QStringLiteral("no document is loaded"));
}

PdfError outOfRange(const QString& file, int page, int pageCount) {
    return PdfError(
        Kind::OutOfRange, file,
        pageCount == 0
            ? QStringLiteral("page %1 is out of range (the document has no pages)").arg(page)
            : QStringLiteral("page %1 is out of range (1 to %2)").arg(page).arg(pageCount));
}

PdfError notPageList(const QString& file, const QString& text) {
    return PdfError(Kind::InvalidArgument, file,
                    QStringLiteral("\"%1\" is not a list of page numbers").arg(text));
}

PdfError imageFormat(const QString& file, int format) {
    return PdfError(Kind::InvalidArgument, file,
                    QStringLiteral("image format %1 is not supported (only 1, JPEG)").arg(format));
}

PdfError resolution(const QString& file, int dpi) {
    return PdfError(Kind::InvalidArgument, file,
                    QStringLiteral("%1 dots per inch is not a usable resolution").arg(dpi));
}

PdfError renderTimeout(const QString& file, int page, int milliseconds) {
    return PdfError(Kind::RenderTimeout, file,
                    QStringLiteral("page %1 took too long to render (more than %2 ms)")
                        .arg(page)
                        .arg(milliseconds));
}

PdfError renderFailed(const QString& file, int page) {
    return PdfError(Kind::RenderFailed, file,
                    QStringLiteral("page %1 cannot be rendered").arg(page));
}

PdfError renderStopped(const QString& file, int page) {
    return PdfError(Kind::Cancelled, file,
                    QStringLiteral("the render of page %1 was stopped").arg(page));
}

PdfError rendererEnded(const QString& file, int page) {
    return PdfError(
        Kind::RenderFailed, file,
        QStringLiteral("page %1 could not be drawn: the page renderer ended unexpectedly")
            .arg(page));
}

PdfError rendererUnavailable(const QString& file, const QString& program, const QString& why) {
    return PdfError(
        Kind::RenderFailed, file,
        QStringLiteral("the page renderer %1 cannot be started (%2)").arg(program, why));
}

PdfError notRenderable(const QString& file) {
    return PdfError(Kind::RenderFailed, file,
                    QStringLiteral("the document cannot be opened for rendering"));
}

PdfError jpegFailed(const QString& file) {
    return PdfError(Kind::RenderFailed, file, QStringLiteral("the JPEG image could not be made"));
}

PdfError noFileName(const QString& file) {
    return PdfError(Kind::InvalidArgument, file, QStringLiteral("no file name was given"));
}

PdfError folderMissing(const QString& file, const QString& folder) {
    return PdfError(Kind::WriteFailed, file,
                    QStringLiteral("the folder %1 does not exist").arg(native(folder)));
}

PdfError notAFolder(const QString& file, const QString& folder) {
    return PdfError(Kind::WriteFailed, file,
                    QStringLiteral("%1 is not a folder").arg(native(folder)));
}

PdfError folderUnusable(const QString& file, const QString& folder, const QString& why) {
    return PdfError(Kind::WriteFailed, file,
                    QStringLiteral("the folder %1 cannot be used (%2)").arg(native(folder), why));
}

PdfError folderInTheWay(const QString& file) {
    return PdfError(Kind::WriteFailed, file, QStringLiteral("a folder of that name is in the way"));
}

PdfError writeFailed(const QString& file, const QString& why) {
    return PdfError(Kind::WriteFailed, file, QStringLiteral("cannot be written (%1)").arg(why));
}

PdfError outOfMemory(const QString& file) {
    return PdfError(Kind::Other, file, QStringLiteral("not enough memory"));
}

PdfError library(const QString& file, const QString& message) {
    return PdfError(Kind::Other, file, message);
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace engine::errors
