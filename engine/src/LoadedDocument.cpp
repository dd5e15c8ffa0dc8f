#include "LoadedDocument.h"

#include "Outline.h"

#include "AtomicFile.h"
#include "Errors.h"

#include <QFile>
#include <QFileInfo>

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFWriter.hh>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <utility>

namespace engine {

namespace {

using Handle = QPDFObjectHandle;

// Files up to this size are parsed from memory.
constexpr off_t kLargestReadIntoMemory = off_t(256) << 20;

// Older encryption (V 1 to 3) names its key length in /Length, which
// readers default when it is missing or wrong but qpdf's writer takes as it
// is: copies would be encrypted with a key of another length than the one
// that decrypted the source, and could not be read. State the length used.
void repairKeyLength(QPDF& pdf) {
    if (!pdf.isEncrypted())
        return;
    Handle encrypt = pdf.getTrailer().getKey("/Encrypt");
    if (!encrypt.isDictionary())
        return;
    Handle v = encrypt.getKey("/V");
    if (v.isInteger() && v.getIntValue() >= 4)
        return;
    const long long bits = (long long)pdf.getEncryptionKey().size() * 8;
    Handle length = encrypt.getKey("/Length");
    if (bits >= 40 && !(length.isInteger() && length.getIntValue() == bits))
        encrypt.replaceKey("/Length", Handle::newInteger(bits));
}

// An encrypted file whose trailer has no /ID of two strings is decrypted by
// qpdf with an empty first ID, but its writer, copying the encryption, reads
// the first ID as a string and fails on anything else. State the ID the file
// was decrypted with.
void repairDocumentId(QPDF& pdf) {
    if (!pdf.isEncrypted())
        return;
    Handle trailer = pdf.getTrailer();
    Handle id = trailer.getKey("/ID");
    if (id.isArray() && id.getArrayNItems() == 2 && id.getArrayItem(0).isString())
        return;
    trailer.replaceKey("/ID", Handle::newArray({Handle::newString(""), Handle::newString("")}));
}

// Gives pdf one page tree node holding pages, in order, with the attributes
// they inherited moved onto each page.
void flattenPageTree(QPDF& pdf, const std::vector<Handle>& pages) {
    pdf.pushInheritedAttributesToPage();
    Handle node = pdf.makeIndirectObject(Handle::newDictionary());
    node.replaceKey("/Type", Handle::newName("/Pages"));
    node.replaceKey("/Kids", Handle::newArray(pages));
    node.replaceKey("/Count", Handle::newInteger(static_cast<long long>(pages.size())));
    for (Handle page : pages)
        page.replaceKey("/Parent", node);
    pdf.getRoot().replaceKey("/Pages", node);
    pdf.updateAllPagesCache();
}

} // namespace

void makeQuiet(QPDF& pdf) {
    static const std::shared_ptr<QPDFLogger> logger = [] {
        auto quiet = QPDFLogger::create();
        quiet->setInfo(quiet->discard());
        quiet->setWarn(quiet->discard());
        quiet->setError(quiet->discard());
        return quiet;
    }();
    pdf.setLogger(logger);
    pdf.setSuppressWarnings(true);
}

std::unique_ptr<LoadedDocument> LoadedDocument::open(const QString& path, const QString& password) {
    return openFile(path, password, nullptr);
}

std::unique_ptr<LoadedDocument>
LoadedDocument::openFile(const QString& path, const QString& password, const Source* like) {
    const QFileInfo fi(path);
    if (!fi.exists())
        throw errors::noSuchFile(path);
    if (fi.isDir())
        throw errors::isFolder(path);
    std::unique_ptr<LoadedDocument> doc(new LoadedDocument);
    doc->m_path = fi.absoluteFilePath();
    doc->m_given = path;
    doc->m_lastGiven = path;
    doc->m_password = password;
    // Without blocking, so that a named pipe cannot stall the open.
    const int fd =
        ::open(QFile::encodeName(doc->m_path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw errors::unreadable(path, errors::systemError(errno));
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw errors::notRegularFile(path);
    // The stamp of the bytes about to be read, whatever happens to the name.
    doc->m_stamp = FileStamp::of(st);
    // Most documents are read into memory once: qpdf then reads each object
    // without a system call, a good part of the time of copying one page.
    const bool inMemory = doc->m_stamp.size <= kLargestReadIntoMemory;
    doc->m_bytes = inMemory ? file.readAll() : file.read(1024);
    if (file.error() != QFileDevice::NoError)
        throw errors::unreadable(path, file.errorString());
    // Readers open a file whose header is missing or too far in: so does
    // the engine, as a damaged file (the run repairs it first), when qpdf
    // finds pages in it. Without a header or a page it is no PDF.
    const bool headed = doc->m_bytes.left(1024).contains("%PDF-");
    if (doc->m_bytes.isEmpty())
        throw errors::notPdf(path);
    if (!inMemory) {
        doc->m_bytes.clear();
        // qpdf reads the file that was opened and stamped, not whatever
        // the name leads to by the time it opens it.
        const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        doc->m_largeFile = own < 0 ? nullptr : ::fdopen(own, "rb");
        if (!doc->m_largeFile) {
            const int error = errno;
            if (own >= 0)
                ::close(own);
            throw errors::unreadable(path, errors::systemError(error));
        }
    }
    if (headed) {
        const bool sameVersion = like && like->stamp == doc->m_stamp;
        doc->parse(sameVersion ? like->analysis : nullptr);
        if (sameVersion)
            doc->m_outline = like->outline;
        return doc;
    }
    try {
        doc->parse(nullptr);
    } catch (const PdfError& e) {
        if (e.kind() == PdfError::Kind::Damaged)
            throw errors::notPdf(path);
        throw;
    }
    if (doc->pageCount() == 0)
        throw errors::notPdf(path);
    doc->m_damaged = true;
    return doc;
}

std::unique_ptr<LoadedDocument> LoadedDocument::open(const Source& source) {
    if (source.bytes.isEmpty()) {
        auto doc = openFile(source.path, source.password, &source);
        doc->m_given = source.given;
        return doc;
    }
    std::unique_ptr<LoadedDocument> doc(new LoadedDocument);
    doc->m_path = source.path;
    doc->m_given = source.given;
    doc->m_lastGiven = source.given;
    doc->m_password = source.password;
    doc->m_stamp = source.stamp;
    doc->m_bytes = source.bytes;
    doc->parse(source.analysis);
    doc->m_outline = source.outline;
    return doc;
}

LoadedDocument::~LoadedDocument() {
    if (m_largeFile)
        std::fclose(m_largeFile);
}

void LoadedDocument::parse(std::shared_ptr<const PageAnalysis> lazy) {
    // A form, or a document qpdf repaired, is listed whole (see PageAnalysis).
    if (lazy && lazy->wholeTree) {
        m_analysis = m_bytesAnalysis = std::move(lazy);
        lazy.reset();
    }
    m_pdf = std::make_unique<QPDF>();
    makeQuiet(*m_pdf);
    try {
        const QByteArray pw = m_password.toUtf8();
        const QByteArray name = QFile::encodeName(m_path);
        if (m_bytes.isEmpty())
            // qpdf closes the file when it is done with it.
            m_pdf->processFile(name.constData(), std::exchange(m_largeFile, nullptr), true,
                               pw.constData());
        else
            m_pdf->processMemoryFile(name.constData(), m_bytes.constData(), size_t(m_bytes.size()),
                                     pw.constData());
        if (lazy) {
            m_analysis = m_bytesAnalysis = std::move(lazy);
            m_lazy = true;
        } else {
            m_pages = m_pdf->getAllPages();
        }
    } catch (const QPDFExc& e) {
        switch (e.getErrorCode()) {
        case qpdf_e_password:
            throw errors::password(m_given, !m_password.isEmpty());
        case qpdf_e_system:
            throw errors::unreadable(m_given);
        case qpdf_e_unsupported:
            throw errors::unsupportedFeature(m_given);
        default:
            throw errors::damaged(m_given);
        }
    } catch (const std::bad_alloc&) {
        throw; // said as such by the caller, not as damage
    } catch (const std::exception&) {
        throw errors::damaged(m_given);
    }
    m_damaged = m_pdf->anyWarnings();
    repairKeyLength(*m_pdf);
    repairDocumentId(*m_pdf);
}

int LoadedDocument::pageCount() const {
    return m_lazy ? int(m_analysis->pages.size()) : int(m_pages.size());
}

Handle LoadedDocument::page(int number) {
    if (!m_lazy)
        return m_pages.at(size_t(number - 1));
    Handle page = m_pdf->getObject(m_analysis->pages.at(size_t(number - 1)).object);
    if (!page.isDictionary())
        throw errors::pagesDamaged(m_given, {number});
    return page;
}

std::vector<QPDFObjGen> LoadedDocument::pageObjects() const {
    std::vector<QPDFObjGen> objects;
    objects.reserve(size_t(pageCount()));
    if (m_lazy) {
        for (const PageAnalysis::Page& page : m_analysis->pages)
            objects.push_back(page.object);
    } else {
        for (const Handle& page : m_pages)
            objects.push_back(page.getObjGen());
    }
    return objects;
}

const PageAnalysis& LoadedDocument::analysis() {
    if (!m_analysis) {
        m_analysis = std::make_shared<const PageAnalysis>(analysePages(*m_pdf, m_pages));
        if (!m_treeChanged)
            m_bytesAnalysis = m_analysis;
    }
    return *m_analysis;
}

void LoadedDocument::listOnly(const std::vector<Handle>& pages) {
    if (!m_lazy)
        return;
    // A direct dictionary: a new indirect object would make qpdf resolve
    // every object of the file to number it.
    Handle node = Handle::newDictionary();
    node.replaceKey("/Type", Handle::newName("/Pages"));
    node.replaceKey("/Kids", Handle::newArray(pages));
    node.replaceKey("/Count", Handle::newInteger(static_cast<long long>(pages.size())));
    m_pdf->getRoot().replaceKey("/Pages", node);
    m_pdf->updateAllPagesCache();
}

bool LoadedDocument::forgetResolved() {
    if (m_treeChanged || m_bytes.isEmpty() || analysis().wholeTree)
        return false;
    std::unique_ptr<QPDF> listed = std::move(m_pdf);
    std::vector<Handle> pages = std::move(m_pages);
    try {
        parse(m_bytesAnalysis);
    } catch (...) {
        m_pdf = std::move(listed); // the bytes parsed once already: not expected
        m_pages = std::move(pages);
        throw;
    }
    return true;
}

LoadedDocument::Source LoadedDocument::source() {
    if (!m_treeChanged)
        analysis();
    return {m_path, m_given, m_password, m_bytes, m_stamp, m_bytesAnalysis, m_outline};
}

std::shared_ptr<const SourceOutline> LoadedDocument::outline() {
    if (!m_outline)
        m_outline = std::make_shared<const SourceOutline>(*this);
    return m_outline;
}

bool LoadedDocument::isStill(const QString& path, const QString& password) const {
    if (password != m_password)
        return false;
    if (path != m_lastGiven) {
        if (QFileInfo(path).absoluteFilePath() != m_path)
            return false;
        m_lastGiven = path;
    }
    return FileStamp::of(m_path) == m_stamp;
}

void LoadedDocument::writeRepairedCopy(const Destination& destination, const QString& file) {
    if (m_lazy) {
        // The copy holds every page qpdf finds: this parse lists them again.
        parse();
        m_lazy = false;
    }
    // qpdf found the pages of a reconstructed file where its page tree may
    // not say: the copy gets a flat page tree of exactly those pages.
    flattenPageTree(*m_pdf, m_pages);
    // What is worked out of the pages from here on is not what the bytes
    // hold: other parses of the bytes work it out for themselves.
    m_treeChanged = true;
    if (!m_lazy)
        m_analysis.reset();
    writeAtomically(destination, FileAccess::OwnerOnly, [&](AtomicFile& out) {
        AtomicFilePipeline pipe(out);
        QPDFWriter w(*m_pdf);
        w.setOutputPipeline(&pipe);
        w.setDecodeLevel(qpdf_dl_none);
        w.setCompressStreams(true);
        w.setObjectStreamMode(qpdf_o_preserve);
        w.write();
    });
    // The copy stands in for the document from here on: it must open with
    // the same pages, or it is no repair at all.
    bool sound = false;
    try {
        sound = open(destination.name, m_password)->pageCount() == pageCount();
    } catch (const std::exception&) {
    }
    if (!sound) {
        if (QFileInfo(destination.name).absoluteFilePath() != m_path)
            QFile::remove(destination.name);
        throw errors::damaged(file);
    }
}

} // namespace engine
