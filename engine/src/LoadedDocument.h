#pragma once

#include "FileStamp.h"

#include <QByteArray>
#include <QString>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdio>
#include <memory>
#include <vector>

namespace engine {

struct Destination;

// Makes qpdf silent on pdf: it must never write to the terminal. Its
// warnings are still collected (anyWarnings()).
void makeQuiet(QPDF& pdf);

// One parse of a PDF file by qpdf, with the stamp of the file it was read
// from. Files up to 256 MB are read into memory whole first (qpdf then reads
// each object without a system call); a damaged file is reconstructed by
// qpdf and says so (damaged()). It needs no PdfEngine: several can be made
// of one file, one per thread, each used by one thread at a time.
class LoadedDocument {
public:
    // What another parse of the version of the file that one parse read
    // needs, on any thread: the bytes read (shared, never changed), or none
    // for a file too large to be held in memory, which is then read again.
    struct Source {
        QString path;  // absolute
        QString given; // as first given, for messages
        QString password;
        QByteArray bytes; // empty: read the file again
        FileStamp stamp;  // of the bytes
    };

    // Parses path (as the caller gives it) with password. Throws PdfError:
    // NoSuchFile, NotPdf, ReadFailed, NeedsPassword, WrongPassword, Damaged,
    // Unsupported.
    static std::unique_ptr<LoadedDocument> open(const QString& path, const QString& password);
    // Another parse of source's bytes; of the file as it is now (with a stamp
    // of its own) when source holds none. Throws as open() does.
    static std::unique_ptr<LoadedDocument> open(const Source& source);
    ~LoadedDocument();
    LoadedDocument(const LoadedDocument&) = delete;
    LoadedDocument& operator=(const LoadedDocument&) = delete;

    // Whether path with password still names the file this was parsed from,
    // unchanged (the same file, size and modification time to the
    // nanosecond): only then may this parse stand for it.
    bool isStill(const QString& path, const QString& password) const;

    QPDF& pdf() { return *m_pdf; }
    const std::vector<QPDFObjectHandle>& pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }
    // qpdf had to reconstruct the file.
    bool damaged() const { return m_damaged; }
    const QString& path() const { return m_path; }       // absolute
    const QString& shownPath() const { return m_given; } // as first given, for messages
    const QString& password() const { return m_password; }
    const FileStamp& stamp() const { return m_stamp; }
    Source source() const { return {m_path, m_given, m_password, m_bytes, m_stamp}; }

    // Writes a clean copy to destination (owner-only): every page qpdf found,
    // in one flat page tree, which must open again with as many pages, or
    // the copy is removed and the repair fails (Damaged, naming file).
    void writeRepairedCopy(const Destination& destination, const QString& file);

private:
    LoadedDocument() = default;
    void parse();

    QString m_path;
    QString m_given;
    QString m_password;
    FileStamp m_stamp;
    QByteArray m_bytes;          // the file's contents, when qpdf reads it from memory
    FILE* m_largeFile = nullptr; // else the file opened, until qpdf takes it
    std::unique_ptr<QPDF> m_pdf;
    std::vector<QPDFObjectHandle> m_pages;
    bool m_damaged = false;
    // The path as callers pass it, to spare working out the absolute path on
    // every call of a run.
    mutable QString m_lastGiven;
};

} // namespace engine
