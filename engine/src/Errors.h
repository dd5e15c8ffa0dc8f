#pragma once

#include "PdfError.h"

#include <QString>

#include <vector>

// The engine's failures, one function per reason: each sentence a user reads
// is written here and nowhere else, in the user's language (translation
// context "PdfEngine"; safe on any thread). Each answers the PdfError to
// throw, about file as the caller gave it (a document, or the destination of
// a write).
namespace engine::errors {

// Opening a document.
PdfError noSuchFile(const QString& file);
PdfError isFolder(const QString& file);
PdfError notRegularFile(const QString& file);
PdfError notPdf(const QString& file);
// why may be empty.
PdfError unreadable(const QString& file, const QString& why = QString());
// NeedsPassword without a password, else WrongPassword.
PdfError password(const QString& file, bool passwordGiven);
PdfError damaged(const QString& file);
// The pages (1-based) of file cannot be copied, the rest of it may well be.
PdfError pagesDamaged(const QString& file, const std::vector<int>& pages);
PdfError unsupportedFeature(const QString& file);
PdfError noDocument();

// Pages and page lists.
PdfError outOfRange(const QString& file, int page, int pageCount);
PdfError notPageList(const QString& file, const QString& text);

// Rendering.
PdfError imageFormat(const QString& file, int format);
PdfError resolution(const QString& file, int dpi);
PdfError renderTimeout(const QString& file, int page, int milliseconds);
PdfError renderFailed(const QString& file, int page);
PdfError renderStopped(const QString& file, int page);
// The helper program that draws pages ended while it drew page.
PdfError rendererEnded(const QString& file, int page);
PdfError rendererUnavailable(const QString& file, const QString& program, const QString& why);
PdfError notRenderable(const QString& file);
PdfError jpegFailed(const QString& file);

// Writing a file.
PdfError noFileName(const QString& file);
PdfError folderMissing(const QString& file, const QString& folder);
PdfError notAFolder(const QString& file, const QString& folder);
PdfError folderUnusable(const QString& file, const QString& folder, const QString& why);
PdfError folderInTheWay(const QString& file);
PdfError writeFailed(const QString& file, const QString& why);
// A write failed for want of space (error is ENOSPC or EDQUOT).
PdfError noSpace(const QString& file, int error);

PdfError outOfMemory(const QString& file);
// A library failed on file in a way of its own; its words are not the user's.
PdfError libraryFault(const QString& file);

// The exception being handled (called inside a catch block) as the PdfError
// to throw about file: a PdfError as it is, qpdf's by its error code, anything
// else as a failure of the library. No library's own sentence is passed on.
PdfError fromCurrentException(const QString& file);

// The system's sentence for errno value error.
QString systemError(int error);

} // namespace engine::errors
