#pragma once

#include <QString>

#include <stdexcept>

// Every failure of the engine. what() is a sentence a user can read, naming
// the file and the reason ("Report.pdf: not a PDF file"); callers decide by
// kind(), never by the text, and show reason() where the file is named
// already.
class PdfError : public std::runtime_error {
public:
    enum class Kind {
        NeedsPassword,   // protected, and opened without a password
        WrongPassword,   // protected, and the password given does not open it
        NotPdf,          // not a PDF file (also a folder, a named pipe, ...)
        NoSuchFile,      // nothing of that name
        ReadFailed,      // the system refused to read it
        Damaged,         // damaged beyond repair (or a repair that does not hold)
        Unsupported,     // uses a feature the engine does not support
        OutOfRange,      // a page the document does not have
        InvalidArgument, // a page list, image format, resolution or name that is not one
        RenderTimeout,   // a page took longer to render than the render timeout
        Cancelled,       // the caller stopped waiting for a render
        RenderFailed,    // a page that cannot be drawn
        WriteFailed,     // the destination cannot be written
        NoSpace,         // the destination's disk is full (or the user's quota used up)
        NoDocument,      // no document is loaded
        Other,           // anything else (a library failed in a way of its own)
    };

    // file is the document (or destination) the error is about, as the
    // caller gave it; what() names its file name, or is the reason alone
    // when file is empty.
    PdfError(Kind kind, const QString& file, const QString& reason);

    Kind kind() const { return m_kind; }
    QString file() const { return m_file; }
    // The sentence without the file name ("not a PDF file").
    QString reason() const { return m_reason; }

private:
    Kind m_kind;
    QString m_file;
    QString m_reason;
};
