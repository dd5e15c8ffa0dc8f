/*
 * Turns failures of the engine into PdfError values: a Kind for code to branch on, plus a
 * translated sentence for the user. The factories only build and return the object, and throwing
 * it is left to the caller. The PdfError constructor, defined here as well, joins file and reason
 * through messageOf to make the text of what(). fromCurrentException goes the other way: it takes
 * the exception in flight and picks a factory by its type or its qpdf error code.
 */
#include "Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <qpdf/QPDFExc.hh>

#include <cerrno>
#include <cstring>
#include <new>

namespace {

// The translation context of the sentences.
struct Text {
    // Gives this plain struct a static tr(), so that free functions can translate without a
    // QObject.
    Q_DECLARE_TR_FUNCTIONS(PdfEngine)
};

// With "/tmp/a.pdf" and "no such file" the result is "a.pdf: no such file": the folder is dropped
// here, while PdfError still keeps the file as it was given.
QString messageOf(const QString& file, const QString& reason) {
    // noDocument() has no file to name, and a leading ": " would be left over.
    if (file.isEmpty())
        return reason;
    // Empty for a path that ends in a slash, such as "out/" from Destination::check; the whole
    // path then stands in. Both values go into one arg() call, so a "%2" inside a file name is not
    // taken for a placeholder.
    const QString name = QFileInfo(file).fileName();
    // "file: reason"; French, for one, puts a space before the colon.
    return Text::tr("%1: %2").arg(name.isEmpty() ? file : name, reason);
}

QString native(const QString& folder) {
    return QDir::toNativeSeparators(folder);
}

} // namespace

// The base class gets the joined sentence as UTF-8; file and reason are also stored apart.
PdfError::PdfError(Kind kind, const QString& file, const QString& reason)
    : std::runtime_error(messageOf(file, reason).toStdString()), m_kind(kind), m_file(file),
      m_reason(reason) {}

namespace engine::errors {

using Kind = PdfError::Kind;

PdfError noSuchFile(const QString& file) {
    return PdfError(Kind::NoSuchFile, file, Text::tr("no such file"));
}

// Shares Kind::NotPdf with notRegularFile and notPdf, so only the sentence tells the three apart.
PdfError isFolder(const QString& file) {
    return PdfError(Kind::NotPdf, file, Text::tr("is a folder, not a PDF file"));
}

PdfError notRegularFile(const QString& file) {
    return PdfError(Kind::NotPdf, file, Text::tr("not a PDF file (not a regular file)"));
}

PdfError notPdf(const QString& file) {
    return PdfError(Kind::NotPdf, file, Text::tr("not a PDF file"));
}

PdfError unreadable(const QString& file, const QString& why) {
    return PdfError(Kind::ReadFailed, file,
                    why.isEmpty() ? Text::tr("cannot be read")
                                  : Text::tr("cannot be read (%1)").arg(why));
}

PdfError password(const QString& file, bool passwordGiven) {
    return passwordGiven ? PdfError(Kind::WrongPassword, file, Text::tr("the password is wrong"))
                         : PdfError(Kind::NeedsPassword, file,
                                    Text::tr("a password is required to open this document"));
}

PdfError damaged(const QString& file) {
    return PdfError(Kind::Damaged, file, Text::tr("the file is damaged beyond repair"));
}

// Names the page only when the list holds exactly one; for any other size the sentence stays
// general, and front() is never reached on an empty list.
PdfError pagesDamaged(const QString& file, const std::vector<int>& pages) {
    return PdfError(Kind::Damaged, file,
                    pages.size() == 1
                        ? Text::tr("page %1 is damaged and cannot be copied").arg(pages.front())
                        : Text::tr("the pages cannot be copied: one of them is damaged"));
}

PdfError unsupportedFeature(const QString& file) {
    return PdfError(Kind::Unsupported, file, Text::tr("uses a feature that is not supported"));
}

PdfError noDocument() {
    return PdfError(Kind::NoDocument, QString(), Text::tr("no document is loaded"));
}

// Page 7 of 5 gives "page 7 is out of range (1 to 5)". A document without pages has its own
// sentence, since "1 to 0" would be no range.
PdfError outOfRange(const QString& file, int page, int pageCount) {
    return PdfError(Kind::OutOfRange, file,
                    pageCount == 0
                        ? Text::tr("page %1 is out of range (the document has no pages)").arg(page)
                        : Text::tr("page %1 is out of range (1 to %2)").arg(page).arg(pageCount));
}

PdfError notPageList(const QString& file, const QString& text) {
    return PdfError(Kind::InvalidArgument, file,
                    Text::tr("\"%1\" is not a list of page numbers").arg(text));
}

PdfError imageFormat(const QString& file, int format) {
    return PdfError(Kind::InvalidArgument, file,
                    Text::tr("image format %1 is not supported (only 1, JPEG)").arg(format));
}

PdfError resolution(const QString& file, int dpi) {
    return PdfError(Kind::InvalidArgument, file,
                    Text::tr("%1 dots per inch is not a usable resolution").arg(dpi));
}

PdfError renderTimeout(const QString& file, int page, int milliseconds) {
    return PdfError(
        Kind::RenderTimeout, file,
        Text::tr("page %1 took too long to render (more than %2 ms)").arg(page).arg(milliseconds));
}

PdfError renderFailed(const QString& file, int page) {
    return PdfError(Kind::RenderFailed, file, Text::tr("page %1 cannot be rendered").arg(page));
}

// Kind::Cancelled rather than RenderFailed, so that a caller can tell a stopped render from a
// broken one.
PdfError renderStopped(const QString& file, int page) {
    return PdfError(Kind::Cancelled, file, Text::tr("the render of page %1 was stopped").arg(page));
}

PdfError rendererEnded(const QString& file, int page) {
    return PdfError(
        Kind::RenderFailed, file,
        Text::tr("page %1 could not be drawn: the page renderer ended unexpectedly").arg(page));
}

PdfError rendererUnavailable(const QString& file, const QString& program, const QString& why) {
    return PdfError(Kind::RenderFailed, file,
                    Text::tr("the page renderer %1 cannot be started (%2)").arg(program, why));
}

PdfError notRenderable(const QString& file) {
    return PdfError(Kind::RenderFailed, file,
                    Text::tr("the document cannot be opened for rendering"));
}

PdfError jpegFailed(const QString& file) {
    return PdfError(Kind::RenderFailed, file, Text::tr("the JPEG image could not be made"));
}

PdfError noFileName(const QString& file) {
    return PdfError(Kind::InvalidArgument, file, Text::tr("no file name was given"));
}

PdfError folderMissing(const QString& file, const QString& folder) {
    return PdfError(Kind::WriteFailed, file,
                    Text::tr("the folder %1 does not exist").arg(native(folder)));
}

PdfError notAFolder(const QString& file, const QString& folder) {
    return PdfError(Kind::WriteFailed, file, Text::tr("%1 is not a folder").arg(native(folder)));
}

PdfError folderUnusable(const QString& file, const QString& folder, const QString& why) {
    return PdfError(Kind::WriteFailed, file,
                    Text::tr("the folder %1 cannot be used (%2)").arg(native(folder), why));
}

PdfError folderInTheWay(const QString& file) {
    return PdfError(Kind::WriteFailed, file, Text::tr("a folder of that name is in the way"));
}

PdfError writeFailed(const QString& file, const QString& why) {
    return PdfError(Kind::WriteFailed, file, Text::tr("cannot be written (%1)").arg(why));
}

// Any error but EDQUOT reads as a full disk, so callers must sort out other errors first, as
// AtomicFile::failWith does.
PdfError noSpace(const QString& file, int error) {
    return PdfError(Kind::NoSpace, file,
                    error == EDQUOT ? Text::tr("cannot be written: the disk quota is used up")
                                    : Text::tr("cannot be written: the disk is full"));
}

PdfError outOfMemory(const QString& file) {
    return PdfError(Kind::Other, file, Text::tr("not enough memory"));
}

PdfError libraryFault(const QString& file) {
    return PdfError(Kind::Other, file,
                    Text::tr("cannot be processed: the PDF library failed on it"));
}

PdfError fromCurrentException(const QString& file) {
    try {
        // Rethrows the exception being handled so that its type can be matched below; with none in
        // flight this ends the program through std::terminate. The handlers for specific types
        // must come before std::exception, from which they derive and which would otherwise catch
        // them.
        throw;
    } catch (const PdfError& e) {
        // Keeps the file it was made with; the file argument is not used.
        return e;
    } catch (const QPDFExc& e) {
        switch (e.getErrorCode()) {
        case qpdf_e_damaged_pdf:
        case qpdf_e_object:
        case qpdf_e_pages:
            return damaged(file);
        case qpdf_e_unsupported:
            return unsupportedFeature(file);
        case qpdf_e_system:
            // No reason is passed on, so the sentence is the bare "cannot be read".
            return unreadable(file);
        default:
            return libraryFault(file);
        }
    } catch (const std::bad_alloc&) {
        return outOfMemory(file);
    } catch (const std::exception&) {
        return libraryFault(file);
    } catch (...) {
        return PdfError(Kind::Other, file, Text::tr("failed for a reason unknown"));
    }
}

// Takes the errno value as an argument, so it has to be saved before any call that may overwrite
// it.
QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace engine::errors
