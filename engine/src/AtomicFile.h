#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <qpdf/Pipeline.hh>

#include <cstddef>
#include <functional>
#include <string>

// Writing a file that nobody sees until it is whole: a new file in the
// destination's folder, unnamed (O_TMPFILE) where the system allows it, else
// under a new unique hidden name, given the destination's name in one step
// once complete. A failure leaves no half-written file, nor does a killed
// program where the file is unnamed (a hidden named one stays behind, which
// sweepLeftovers removes later); a file or a link at the destination's name
// is replaced, never followed.
//
// QSaveFile is not used: it follows a link planted at the destination's name
// and writes the file the link points to, gives the new file the permissions
// of the file it replaces, and refuses to replace a read-only one; and it
// cannot make a file owner-only from its first byte, which the page images
// and repaired copies of protected documents must be.
namespace engine {

// Who may read a new file.
enum class FileAccess {
    Shared,    // the user's own files: 0666 less the umask, as any new file
    OwnerOnly, // the program's temporary files: 0600
};

// A destination checked for writing: its folder exists and is a folder, and
// the name is not a folder (a file or a link of that name is replaced).
struct Destination {
    QString name;      // as the caller gave it, for messages
    QByteArray path;   // absolute, as the system spells it
    QByteArray folder; // its folder, likewise

    // Throws PdfError (InvalidArgument, WriteFailed) naming destination.
    static Destination check(const QString& destination);
};

// One new file for a destination. commit() gives it the destination's name,
// replacing whatever has that name; until then (and when it fails) the
// destructor leaves nothing behind. Writes are buffered; every failure throws
// PdfError (WriteFailed) naming the destination. A whole file may wait for its
// name on another thread than the one that wrote it (one thread at a time).
class AtomicFile {
public:
    // Named forces the hidden named file that serves where unnamed files
    // cannot be linked in (no /proc, a file system without O_TMPFILE).
    enum class Naming { Unnamed, Named };

    AtomicFile(const Destination& destination, FileAccess access, Naming naming = Naming::Unnamed);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(const char* data, size_t len);
    // Writes out what is buffered and lets go of the buffer (commit() writes
    // it out too), so that a file made on one thread and named on another
    // is written, and its memory given back, by the first.
    void flush();
    void commit();
    // Gives the file the name of destination instead (a folder on the same
    // file system), checked anew by the caller: the folder may have been made
    // again since the file was begun.
    void commitAs(const Destination& destination);

    // For tests of a full disk: every AtomicFile of the process writes as if
    // onto one file system with bytes free (negative, the default: no such
    // limit). A write that does not fit fails as on a full disk; a file that
    // is not committed gives its bytes back when it goes.
    static void simulateFreeSpace(qint64 bytes);

    // Whether the file has no name until commit() (else it has a hidden one).
    bool isUnnamed() const { return m_unnamed; }
    const Destination& destination() const { return m_dest; }

private:
    void newTempName();
    // Locks the hidden file just made (see sweepLeftovers); false when the
    // name no longer leads to it.
    bool lockHiddenName();
    [[noreturn]] void failWith(int error);
    void writeBuffer();
    void writeOut(const char* data, size_t len);

    Destination m_dest;
    QByteArray m_path; // the hidden name, while there is one
    int m_fd = -1;
    bool m_unnamed = false;
    bool m_committed = false;
    std::string m_buffer;
    qint64 m_charged = 0; // of the simulated free space
};

// Removes from folder the hidden named files of PDFs that a killed program
// left (where unnamed files cannot be used, or in the moment a file is linked
// in over another): a writer holds a lock on its hidden file until the file
// is named or gone, so only those whose lock can be taken are removed (a
// file swept between its making and its lock is made anew by its writer).
// Nothing else is touched: other names, links, folders, files of other users
// or with more than one name, and every file of a file system without locks.
// Answers how many were removed.
int sweepLeftovers(const QByteArray& folder);

// Feeds qpdf's writer into an AtomicFile.
class AtomicFilePipeline : public Pipeline {
public:
    explicit AtomicFilePipeline(AtomicFile& file);
    void write(unsigned char const* data, size_t len) override;
    void finish() override;

private:
    AtomicFile& m_file;
};

// Writes through body into a new AtomicFile for destination and commits it.
// Any failure leaves nothing behind. A write that fails comes out as PdfError
// naming the destination; whatever body throws passes as it is, for the
// caller to say (it knows what was being written from).
void writeAtomically(const Destination& destination, FileAccess access,
                     const std::function<void(AtomicFile&)>& body);

} // namespace engine
