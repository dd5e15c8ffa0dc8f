#pragma once

#include "FileStamp.h"
#include "PageAnalysis.h"

#include <QByteArray>
#include <QString>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdio>
#include <memory>
#include <vector>

namespace engine {

struct Destination;
class SourceOutline;

// Makes qpdf silent on pdf: it must never write to the terminal. Its
// warnings are still collected (anyWarnings()).
void makeQuiet(QPDF& pdf);

// One parse of a PDF file by qpdf, with the stamp of the file it was read
// from. Files up to 256 MB are read into memory whole first (qpdf then reads
// each object without a system call); a damaged file is reconstructed by
// qpdf and says so (damaged()). It needs no PdfEngine: several can be made
// of one file, one per thread, each used by one thread at a time.
//
// A parse lists every page (qpdf resolves each page dictionary for it), or,
// made from the analysis of another parse of the same bytes, reads only the
// cross-reference table and resolves a page when it is asked for: what it
// holds, and what it costs to release, is what its pages reach. A parse that
// listed every page can become one of the second kind (forgetResolved()).
class LoadedDocument {
public:
    // What another parse of the version of the file that one parse read
    // needs, on any thread: the bytes read (shared, never changed), or none
    // for a file too large to be held in memory, which is then read again;
    // and what that parse found of its pages (shared, never changed).
    struct Source {
        QString path;  // absolute
        QString given; // as first given, for messages
        QString password;
        QByteArray bytes; // empty: read the file again
        FileStamp stamp;  // of the bytes
        // Of the version stamped; none: the parse lists every page.
        std::shared_ptr<const PageAnalysis> analysis;
        // The outline of the version stamped, once a parse has read it;
        // none: read by whoever needs it.
        std::shared_ptr<const SourceOutline> outline;
    };

    // Parses path (as the caller gives it) with password. Throws PdfError:
    // NoSuchFile, NotPdf, ReadFailed, NeedsPassword, WrongPassword, Damaged,
    // Unsupported.
    static std::unique_ptr<LoadedDocument> open(const QString& path, const QString& password);
    // Another parse of source's bytes; of the file as it is now (with a stamp
    // of its own) when source holds none. With source's analysis it reads
    // only what its pages reach, unless the file read is another version, or
    // the document has a form (whose fields are found through every page) or
    // was reconstructed (qpdf repairs the page tree while listing it). Throws
    // as open() does.
    static std::unique_ptr<LoadedDocument> open(const Source& source);
    ~LoadedDocument();
    LoadedDocument(const LoadedDocument&) = delete;
    LoadedDocument& operator=(const LoadedDocument&) = delete;

    // Whether path with password still names the file this was parsed from,
    // unchanged (the same file, size and modification time to the
    // nanosecond): only then may this parse stand for it.
    bool isStill(const QString& path, const QString& password) const;

    QPDF& pdf() { return *m_pdf; }
    // qpdf listed every page (not a parse made from an analysis).
    bool listsEveryPage() const { return !m_lazy; }
    int pageCount() const;
    // Page number (1-based, valid). Throws PdfError (Damaged, naming the
    // page) for a page that is no dictionary where the analysis found one.
    QPDFObjectHandle page(int number);
    // The page dictionaries' object numbers, in page order.
    std::vector<QPDFObjGen> pageObjects() const;
    // What this parse, or the one it was made from, found of its pages;
    // worked out on first use for a parse that lists them.
    const PageAnalysis& analysis();
    // Makes qpdf's list of this parse's pages the given pages, of this
    // parse, so that nothing qpdf does while copying them (it lists the
    // pages to tell a page from other objects) resolves any other page. Only
    // a parse made from an analysis changes.
    void listOnly(const std::vector<QPDFObjectHandle>& pages);
    // qpdf had to reconstruct the file.
    bool damaged() const { return m_damaged; }
    const QString& path() const { return m_path; }       // absolute
    const QString& shownPath() const { return m_given; } // as first given, for messages
    const QString& password() const { return m_password; }
    const FileStamp& stamp() const { return m_stamp; }
    // With the analysis of the pages as the bytes hold them, worked out first
    // where it is not yet; none once the page tree was changed without one.
    Source source();

    // Lets go of everything the parse has resolved (each page dictionary it
    // listed, what the analysis of the pages read, what copies read): the
    // parse is made again from its bytes and analysis, and from then on
    // reads only what later calls reach, as a parse made from an analysis
    // does. The analysis is made first where it is not yet. Answers false,
    // changing nothing, for a parse that must list every page (a form, a
    // repair), one of a file too large to hold in memory, or one whose page
    // tree was changed.
    bool forgetResolved();

    // The document's outline, read on first use (or that of the parse this
    // was made from, of the same version): what the window lists and every
    // file of several pages keeps of it. Shared, never changed: other parses
    // of the version, on other threads, use it as it is.
    std::shared_ptr<const SourceOutline> outline();

    // Writes a clean copy to destination (owner-only), from a parse that
    // lists every page (one made from an analysis lists them first): every
    // page qpdf found, in one flat page tree, which must open again with as
    // many pages, or the copy is removed and the repair fails (Damaged,
    // naming file).
    void writeRepairedCopy(const Destination& destination, const QString& file);

private:
    LoadedDocument() = default;
    // open(path, password), lazily when like's analysis is of the version
    // read.
    static std::unique_ptr<LoadedDocument> openFile(const QString& path, const QString& password,
                                                    const Source* like);
    // Every page listed, or only the cross-reference table read when lazy
    // is given.
    void parse(std::shared_ptr<const PageAnalysis> lazy = nullptr);

    QString m_path;
    QString m_given;
    QString m_password;
    FileStamp m_stamp;
    QByteArray m_bytes;          // the file's contents, when qpdf reads it from memory
    FILE* m_largeFile = nullptr; // else the file opened, until qpdf takes it
    std::unique_ptr<QPDF> m_pdf;
    std::vector<QPDFObjectHandle> m_pages; // every page, unless made from an analysis
    std::shared_ptr<const PageAnalysis> m_analysis;
    // The analysis of the page tree as the bytes hold it, for other parses.
    std::shared_ptr<const PageAnalysis> m_bytesAnalysis;
    std::shared_ptr<const SourceOutline> m_outline;
    bool m_treeChanged = false; // the page tree flattened
    bool m_lazy = false;        // made from an analysis: pages resolved when asked for
    bool m_damaged = false;
    // The path as callers pass it, to spare working out the absolute path on
    // every call of a run.
    mutable QString m_lastGiven;
};

} // namespace engine
