#include "PdfEngine.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QVariant>

#include <poppler-qt6.h>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using Handle = QPDFObjectHandle;

// Files up to this size are parsed from memory.
constexpr off_t kLargestReadIntoMemory = off_t(256) << 20;

QString displayName(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw PdfError((displayName(path) + QStringLiteral(": ") + reason).toStdString());
}

// What identifies one version of a file on disk.
struct FileStamp {
    bool valid = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec mtime{};

    static FileStamp of(const QString& path) {
        FileStamp s;
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
            s.valid = true;
            s.device = st.st_dev;
            s.inode = st.st_ino;
            s.size = st.st_size;
            s.mtime = st.st_mtim;
        }
        return s;
    }
    bool operator==(const FileStamp& o) const {
        return valid && o.valid && device == o.device && inode == o.inode && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

// qpdf must never write to the terminal: warnings are collected and read
// through anyWarnings().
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

void silencePoppler() {
    static const bool once = [] {
        Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
        return true;
    }();
    (void)once;
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Where a file is to be written: its absolute path and its folder, both as
// the bytes the system uses.
struct Destination {
    QString name;
    QByteArray path;
    QByteArray folder;
};

// The destination's folder must exist and the destination must not be a
// folder itself (a link of that name is fine: it is replaced).
Destination checkDestination(const QString& destination) {
    if (destination.isEmpty() || destination.endsWith(QLatin1Char('/')))
        fail(destination, QStringLiteral("no file name was given"));
    Destination d;
    d.name = destination;
    const QString absolute = QDir::isAbsolutePath(destination)
                                 ? destination
                                 : QDir::current().absoluteFilePath(destination);
    d.path = QFile::encodeName(absolute);
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
    d.folder = QFile::encodeName(folder);
    struct stat st;
    if (::stat(d.folder.constData(), &st) != 0) {
        if (errno == ENOENT)
            fail(destination, QStringLiteral("the folder %1 does not exist")
                                  .arg(QDir::toNativeSeparators(folder)));
        if (errno == ENOTDIR)
            fail(destination,
                 QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(folder)));
        fail(destination, QStringLiteral("the folder %1 cannot be used (%2)")
                              .arg(QDir::toNativeSeparators(folder), systemError(errno)));
    }
    if (!S_ISDIR(st.st_mode))
        fail(destination,
             QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(folder)));
    if (::lstat(d.path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        fail(destination, QStringLiteral("a folder of that name is in the way"));
    return d;
}

// Unnamed files (O_TMPFILE) can be given their name through /proc.
bool canLinkUnnamedFiles() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// A new file next to its destination that nobody else can see or use until
// it is complete: unnamed where the system allows it, else under a new
// unique hidden name. commit() gives it the destination's name in one step,
// replacing whatever has that name (a link is replaced, not followed);
// until then, a failure leaves nothing behind.
class TempFile {
public:
    explicit TempFile(const Destination& destination) : dest(destination) {
        if (canLinkUnnamedFiles())
            fd = ::open(dest.folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        unnamed = fd >= 0;
        if (!unnamed) {
            newTempName();
            fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            for (int attempt = 0; fd < 0 && errno == EEXIST && attempt < 100; ++attempt) {
                newTempName();
                fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            }
            if (fd < 0)
                failWith(errno);
        }
    }
    ~TempFile() {
        if (fd >= 0)
            ::close(fd);
        if (!committed && !path.isEmpty())
            ::unlink(path.constData());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void write(const char* data, size_t len) {
        if (buffer.size() + len > kBufferSize)
            flush();
        if (len >= kBufferSize)
            writeOut(data, len);
        else
            buffer.append(data, len);
    }

    void commit() {
        flush();
        if (unnamed) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
            // The common case, nothing at the destination yet: one step.
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, dest.path.constData(),
                         AT_SYMLINK_FOLLOW) == 0) {
                committed = true;
            } else if (errno != EEXIST) {
                failWith(errno);
            } else {
                newTempName();
                int linked = -1;
                for (int attempt = 0; attempt < 100; ++attempt) {
                    linked = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(),
                                      AT_SYMLINK_FOLLOW);
                    if (linked == 0 || errno != EEXIST)
                        break;
                    newTempName();
                }
                if (linked != 0) {
                    path.clear();
                    failWith(errno);
                }
            }
        }
        const int closed = ::close(fd);
        fd = -1;
        if (closed != 0)
            failWith(errno);
        if (!committed) {
            if (std::rename(path.constData(), dest.path.constData()) != 0)
                failWith(errno);
            committed = true;
        }
    }

private:
    static constexpr size_t kBufferSize = 1 << 16;

    void newTempName() {
        const qsizetype slash = dest.path.lastIndexOf('/');
        path = dest.path.left(slash + 1) + '.' + dest.path.mid(slash + 1) + '.' +
               QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
    }
    [[noreturn]] void failWith(int error) {
        fail(dest.name, QStringLiteral("cannot be written (%1)").arg(systemError(error)));
    }
    void flush() {
        writeOut(buffer.data(), buffer.size());
        buffer.clear();
    }
    void writeOut(const char* data, size_t len) {
        while (len > 0) {
            const ssize_t n = ::write(fd, data, len);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                failWith(errno);
            data += n;
            len -= size_t(n);
        }
    }

    const Destination& dest;
    QByteArray path;
    int fd = -1;
    bool unnamed = false;
    bool committed = false;
    std::string buffer;
};

// Feeds QPDFWriter's output into a TempFile.
class TempFilePipeline : public Pipeline {
public:
    explicit TempFilePipeline(TempFile& file) : Pipeline("output file", nullptr), out(file) {}
    void write(unsigned char const* data, size_t len) override {
        out.write(reinterpret_cast<const char*>(data), len);
    }
    void finish() override {}

private:
    TempFile& out;
};

// Writes through body into a new temporary file next to dest (as checked by
// checkDestination) and renames it into place: a failure leaves nothing
// behind, and a link at the destination's name is replaced rather than
// followed.
void writeAtomically(const Destination& dest, const std::function<void(TempFile&)>& body) {
    const QString& destination = dest.name;
    TempFile temp(dest);
    try {
        body(temp);
    } catch (const PdfError&) {
        throw;
    } catch (const std::exception& e) {
        fail(destination,
             QStringLiteral("cannot be written (%1)").arg(QString::fromLocal8Bit(e.what())));
    }
    temp.commit();
}

// A parsed document and what has been worked out about it.
struct Loaded {
    QString path;
    QString password;
    FileStamp stamp;
    QByteArray bytes; // the file's contents, when qpdf reads it from memory
    std::unique_ptr<QPDF> pdf;
    std::vector<Handle> pages;
    bool damaged = false;
    // Worked out on first use, as each needs a walk over the whole document.
    int sharesResources = -1;
    std::unique_ptr<QPDFAcroFormDocumentHelper> acroForm;
    std::unique_ptr<QPDFPageLabelDocumentHelper> labels;
    std::set<QPDFObjGen> prunedForms;

    // The path as callers pass it, to spare working out the absolute path
    // on every call of a run.
    mutable QString givenPath;

    bool isFile(const QString& otherPath, const QString& otherPassword) const {
        if (otherPassword != password)
            return false;
        if (otherPath != givenPath) {
            if (QFileInfo(otherPath).absoluteFilePath() != path)
                return false;
            givenPath = otherPath;
        }
        return FileStamp::of(path) == stamp;
    }
};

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

// Has qpdf parse doc's file (from doc->bytes when they are there).
void load(Loaded& doc) {
    const QString& path = doc.path;
    doc.pdf = std::make_unique<QPDF>();
    makeQuiet(*doc.pdf);
    try {
        const QByteArray pw = doc.password.toUtf8();
        const QByteArray name = QFile::encodeName(path);
        if (doc.bytes.isEmpty())
            doc.pdf->processFile(name.constData(), pw.constData());
        else
            doc.pdf->processMemoryFile(name.constData(), doc.bytes.constData(),
                                       size_t(doc.bytes.size()), pw.constData());
        doc.pages = doc.pdf->getAllPages();
    } catch (const QPDFExc& e) {
        switch (e.getErrorCode()) {
        case qpdf_e_password:
            fail(path, doc.password.isEmpty()
                           ? QStringLiteral("a password is required to open this document")
                           : QStringLiteral("the password is wrong"));
        case qpdf_e_system:
            fail(path, QStringLiteral("cannot be read"));
        case qpdf_e_unsupported:
            fail(path, QStringLiteral("uses a feature that is not supported"));
        default:
            fail(path, QStringLiteral("the file is damaged beyond repair"));
        }
    } catch (const std::exception&) {
        fail(path, QStringLiteral("the file is damaged beyond repair"));
    }
    doc.damaged = doc.pdf->anyWarnings();
    repairKeyLength(*doc.pdf);
}

std::unique_ptr<Loaded> parse(const QString& path, const QString& password) {
    const QFileInfo fi(path);
    if (!fi.exists())
        fail(path, QStringLiteral("no such file"));
    if (fi.isDir())
        fail(path, QStringLiteral("is a folder, not a PDF file"));
    auto doc = std::make_unique<Loaded>();
    doc->path = fi.absoluteFilePath();
    doc->givenPath = path;
    doc->password = password;
    // Without blocking, so that a named pipe cannot stall the open.
    const int fd =
        ::open(QFile::encodeName(doc->path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        fail(path, QStringLiteral("cannot be read (%1)").arg(systemError(errno)));
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        fail(path, QStringLiteral("not a PDF file (not a regular file)"));
    doc->stamp = FileStamp::of(doc->path);
    // Most documents are read into memory once: qpdf then reads each object
    // without a system call, a good part of the time of copying one page.
    const bool inMemory = doc->stamp.size <= kLargestReadIntoMemory;
    doc->bytes = inMemory ? file.readAll() : file.read(1024);
    if (file.error() != QFileDevice::NoError)
        fail(path, QStringLiteral("cannot be read (%1)").arg(file.errorString()));
    if (!doc->bytes.left(1024).contains("%PDF-"))
        fail(path, QStringLiteral("not a PDF file"));
    if (!inMemory)
        doc->bytes.clear();
    load(*doc);
    return doc;
}

// Whether pages share resource dictionaries (or their font and image
// dictionaries), directly or through form XObjects: then every copied page
// would carry everything the others use, unless unused resources are removed.
bool sharesResources(const std::vector<Handle>& pages) {
    std::set<QPDFObjGen> resourcesSeen;
    std::set<QPDFObjGen> nodesSeen;
    std::vector<Handle> queue(pages.begin(), pages.end());
    while (!queue.empty()) {
        Handle node = queue.back();
        queue.pop_back();
        if (node.isIndirect() && !nodesSeen.insert(node.getObjGen()).second)
            continue;
        Handle dict = node.isStream() ? node.getDict() : node;
        Handle resources = dict.getKey("/Resources");
        if (!resources.isDictionary())
            continue;
        if (resources.isIndirect() && !resourcesSeen.insert(resources.getObjGen()).second)
            return true;
        for (const auto& key : resources.getKeys()) {
            Handle sub = resources.getKey(key);
            if (sub.isDictionary() && sub.isIndirect() &&
                !resourcesSeen.insert(sub.getObjGen()).second)
                return true;
        }
        Handle xobjects = resources.getKey("/XObject");
        if (xobjects.isDictionary()) {
            for (const auto& key : xobjects.getKeys()) {
                Handle x = xobjects.getKey(key);
                if (x.isStream() && x.getDict().getKey("/Subtype").isNameAndEquals("/Form"))
                    queue.push_back(x);
            }
        }
    }
    return false;
}

// The names a content stream mentions (fonts, images, forms, ...), found by
// the tokenizer alone, which is much cheaper than parsing the operands.
class NameCollector : public QPDFObjectHandle::TokenFilter {
public:
    void handleToken(QPDFTokenizer::Token const& token) override {
        if (token.getType() == QPDFTokenizer::tt_name)
            names.insert(token.getValue());
    }
    std::set<std::string> names;
};

// Removes the fonts and XObjects that the contents of page (a page or a form
// XObject) do not name from its resources. Shared or inherited resource
// dictionaries are copied first, so that other pages keep theirs. Forms the
// page uses are pruned too, once each (their contents do not depend on the
// page that shows them).
void pruneResources(QPDFPageObjectHelper page, std::set<QPDFObjGen>& prunedForms, int depth = 0) {
    Handle resources = page.getAttribute("/Resources", false);
    if (!resources.isDictionary())
        return;
    NameCollector collector;
    page.filterContents(&collector);
    // A form without resources of its own uses the page's: what it names
    // counts as named by the page.
    Handle named = resources.getKey("/XObject");
    std::set<QPDFObjGen> borrowing;
    for (bool more = named.isDictionary(); more;) {
        more = false;
        for (const auto& key : named.getKeys()) {
            Handle x = named.getKey(key);
            if (collector.names.count(key) && x.isStream() &&
                x.getDict().getKey("/Subtype").isNameAndEquals("/Form") &&
                !x.getDict().getKey("/Resources").isDictionary() &&
                borrowing.insert(x.getObjGen()).second) {
                QPDFPageObjectHelper(x).filterContents(&collector);
                more = true;
            }
        }
    }
    resources = page.getAttribute("/Resources", true);
    for (const char* kind : {"/Font", "/XObject"}) {
        Handle dict = resources.getKey(kind);
        if (!dict.isDictionary())
            continue;
        Handle kept = dict.shallowCopy();
        for (const auto& key : dict.getKeys()) {
            if (!collector.names.count(key))
                kept.removeKey(key);
        }
        resources.replaceKey(kind, kept);
    }
    Handle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary() || depth > 10)
        return;
    for (const auto& key : xobjects.getKeys()) {
        Handle x = xobjects.getKey(key);
        if (x.isStream() && x.getDict().getKey("/Subtype").isNameAndEquals("/Form") &&
            x.getDict().getKey("/Resources").isDictionary() &&
            prunedForms.insert(x.getObjGen()).second)
            pruneResources(QPDFPageObjectHelper(x), prunedForms, depth + 1);
    }
}

// Puts a page's /Resources back as they were when it goes out of scope.
class ResourcesRestorer {
public:
    explicit ResourcesRestorer(Handle page)
        : page(std::move(page)), had(this->page.hasKey("/Resources")),
          resources(this->page.getKey("/Resources")) {}
    ~ResourcesRestorer() {
        if (had)
            page.replaceKey("/Resources", resources);
        else
            page.removeKey("/Resources");
    }
    ResourcesRestorer(const ResourcesRestorer&) = delete;
    ResourcesRestorer& operator=(const ResourcesRestorer&) = delete;

private:
    Handle page;
    bool had;
    Handle resources;
};

// Page-list text: one page number or several separated by commas.
std::vector<int> parsePageList(const QString& text, int pageCount, const QString& path) {
    std::vector<int> pages;
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString& raw : parts) {
        const QString part = raw.trimmed();
        // A sign is only accepted to say "page -1 is out of range".
        const QStringView number =
            part.startsWith(QLatin1Char('-')) ? QStringView(part).mid(1) : QStringView(part);
        bool digits = !number.isEmpty();
        for (const QChar c : number)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        bool ok = false;
        const int page = digits ? part.toInt(&ok) : 0;
        if (!digits || !ok)
            fail(path, QStringLiteral("\"%1\" is not a list of page numbers").arg(text));
        if (page < 1 || page > pageCount)
            fail(
                path,
                pageCount == 0
                    ? QStringLiteral("page %1 is out of range (the document has no pages)")
                          .arg(page)
                    : QStringLiteral("page %1 is out of range (1 to %2)").arg(page).arg(pageCount));
        pages.push_back(page);
    }
    return pages;
}

// The first element of a link's explicit destination, or null.
Handle destinationArray(Handle annotation) {
    Handle dest = annotation.getKey("/Dest");
    if (!dest.isArray()) {
        Handle action = annotation.getKey("/A");
        if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo"))
            dest = action.getKey("/D");
    }
    return dest.isArray() && dest.getArrayNItems() > 0 ? dest : Handle::newNull();
}

// Copying one page at a time cuts links to the other copied pages (qpdf does
// not follow references into other pages); point them at the new pages.
// qpdf 11.3 can leave an uninitialised handle inside the new document when
// a form's /DR is the page tree (fixCopiedAnnotations); writing or destroying
// the document then dereferences it. Such values are dropped from the direct
// objects of every indirect object (references are not followed).
void dropUninitialised(Handle object, int depth) {
    if (depth > 64)
        return;
    if (object.isStream())
        object = object.getDict();
    if (object.isDictionary()) {
        for (const auto& [key, value] : object.getDictAsMap()) {
            if (!value.isInitialized())
                object.removeKey(key);
            else if (!value.isIndirect())
                dropUninitialised(value, depth + 1);
        }
    } else if (object.isArray()) {
        for (int i = object.getArrayNItems() - 1; i >= 0; --i) {
            const Handle item = object.getArrayItem(i);
            if (!item.isInitialized())
                object.eraseItem(i);
            else if (!item.isIndirect())
                dropUninitialised(item, depth + 1);
        }
    }
}

void dropUninitialised(QPDF& pdf) {
    for (const Handle& object : pdf.getAllObjects())
        if (object.isInitialized())
            dropUninitialised(object, 0);
}

// Scrubs a new document with form fields before it is destroyed, on success
// and on failure alike.
struct ScrubBeforeDestruction {
    QPDF& pdf;
    bool active;
    ~ScrubBeforeDestruction() {
        if (!active)
            return;
        try {
            dropUninitialised(pdf);
        } catch (...) {
        }
    }
};

void relinkCopiedPages(std::vector<std::pair<Handle, Handle>>& copied) {
    std::map<QPDFObjGen, Handle> newPageOf;
    for (const auto& [from, to] : copied)
        newPageOf[from.getObjGen()] = to;
    for (auto& [from, to] : copied) {
        Handle fromAnnots = from.getKey("/Annots");
        Handle toAnnots = to.getKey("/Annots");
        if (!fromAnnots.isArray() || !toAnnots.isArray() ||
            fromAnnots.getArrayNItems() != toAnnots.getArrayNItems())
            continue;
        for (int i = 0; i < fromAnnots.getArrayNItems(); ++i) {
            Handle fromDest = destinationArray(fromAnnots.getArrayItem(i));
            Handle toDest = destinationArray(toAnnots.getArrayItem(i));
            if (fromDest.isNull() || toDest.isNull())
                continue;
            const auto target = newPageOf.find(fromDest.getArrayItem(0).getObjGen());
            if (target != newPageOf.end())
                toDest.setArrayItem(0, target->second);
        }
    }
}

Handle copyForeign(QPDF& to, Handle object) {
    if (object.isIndirect()) {
        // qpdf copies no page tree node (it answers an empty handle).
        Handle copy = to.copyForeignObject(object);
        return copy.isInitialized() ? copy : Handle::newNull();
    }
    if (object.isDictionary() || object.isArray()) {
        Handle copy = object.isDictionary() ? Handle::newDictionary() : Handle::newArray();
        if (object.isDictionary()) {
            for (const auto& key : object.getKeys())
                copy.replaceKey(key, copyForeign(to, object.getKey(key)));
        } else {
            for (const auto& item : object.aitems())
                copy.appendItem(copyForeign(to, item));
        }
        return copy;
    }
    // A direct value still belongs to its file: write it out and read it back.
    return object.isScalar() ? Handle::parse(object.unparseBinary()) : Handle::newNull();
}

// Opens path with Poppler for rendering; on failure answers null and says
// why in failure.
std::unique_ptr<Poppler::Document> loadForRendering(const QString& path, const QByteArray& password,
                                                    QString& failure) {
    std::unique_ptr<Poppler::Document> loaded = Poppler::Document::load(path, password, password);
    if (!loaded) {
        failure = QStringLiteral("the document cannot be opened for rendering");
        return nullptr;
    }
    if (loaded->isLocked()) {
        failure = password.isEmpty()
                      ? QStringLiteral("a password is required to open this document")
                      : QStringLiteral("the password is wrong");
        return nullptr;
    }
    loaded->setRenderHint(Poppler::Document::Antialiasing);
    loaded->setRenderHint(Poppler::Document::TextAntialiasing);
    return loaded;
}

// The Poppler document of a file being loaded, opened on a thread of its own
// while qpdf parses the file and the page list fills, so that the first
// preview only draws. Poppler finds a page by walking the page tree up to
// it, which for a late page of a long document costs as much as drawing it:
// the preload walks on through the tree until the document is wanted (the
// render then walks only what is left up to its page). Like a render, a load
// that never comes back is left to finish on its own: the thread holds this
// object.
struct PopplerPreload {
    QString path;
    QByteArray password;
    FileStamp stamp;
    std::atomic<bool> stop{false};     // wanted for a render, or not wanted at all
    std::atomic<bool> unwanted{false}; // its document is to be let go when done

    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::shared_ptr<Poppler::Document> document;
    QString error;

    // Lets go of the preload: its walk stops and its document is released.
    void abandon() {
        unwanted = true;
        stop = true;
        std::lock_guard<std::mutex> lock(mutex);
        document.reset();
    }

    void run() {
        QString failure;
        std::shared_ptr<Poppler::Document> loaded =
            stop ? nullptr : loadForRendering(path, password, failure);
        // Poppler keeps about 2 kB of every page it has walked: beyond this
        // many the render walks on from here.
        constexpr int kLongestWalk = 2000;
        const int count = loaded ? std::min(loaded->numPages(), kLongestWalk) : 0;
        constexpr int kStep = 32; // pages walked between looks at stop
        int walked = 0;
        for (int next = kStep; walked < count && !stop; next += kStep) {
            walked = std::min(next, count);
            std::unique_ptr<Poppler::Page>(loaded->page(walked - 1));
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!unwanted)
                document = std::move(loaded);
        }
        loaded.reset(); // not wanted: freed before the preload counts as done
        std::lock_guard<std::mutex> lock(mutex);
        error = failure;
        done = true;
        finished.notify_all();
    }
};

// One render, done on a thread of its own: Poppler cannot be interrupted
// everywhere (some damaged documents send it into endless work while it
// loads), so a render that does not come back in time is left to finish on
// its own, with the Poppler document it uses, and the caller gets an error.
struct RenderJob {
    std::shared_ptr<Poppler::Document> document; // null: load it first
    QString path;
    QByteArray password;
    int page = 0;
    double dpi = 72;
    std::chrono::steady_clock::time_point end;
    std::atomic<bool> abandoned{false};

    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool expired = false;
    QString error; // what went wrong, when not empty
    QImage image;

    void run() {
        QString failure;
        QImage result;
        bool timedOut = false;
        if (!document)
            document = loadForRendering(path, password, failure);
        if (failure.isEmpty()) {
            std::unique_ptr<Poppler::Page> p(document->page(page - 1));
            if (!p) {
                failure = QStringLiteral("page %1 cannot be rendered").arg(page);
            } else {
                result = p->renderToImage(dpi, dpi, -1, -1, -1, -1, Poppler::Page::Rotate0, nullptr,
                                          nullptr, shouldAbort,
                                          QVariant::fromValue(reinterpret_cast<quintptr>(this)));
                timedOut = std::chrono::steady_clock::now() > end || abandoned;
                if (!timedOut && result.isNull())
                    failure = QStringLiteral("page %1 cannot be rendered").arg(page);
            }
        }
        std::lock_guard<std::mutex> lock(mutex);
        error = failure;
        image = result;
        expired = timedOut;
        done = true;
        finished.notify_all();
    }

    static bool shouldAbort(const QVariant& payload) {
        auto* job = reinterpret_cast<RenderJob*>(payload.value<quintptr>());
        return job->abandoned || std::chrono::steady_clock::now() > job->end;
    }
};

} // namespace

struct PdfEngine::Impl {
    std::unique_ptr<Loaded> doc;
    int currentPage = 0;
    int renderTimeout = 5000;
    int parses = 0;
    // A run opens the document before each page it copies: the copy right
    // after that check on disk takes it as its own, once.
    static constexpr std::chrono::milliseconds kCheckHolds{250};
    bool justChecked = false;
    QString checkedPath;
    QString checkedPassword;
    std::chrono::steady_clock::time_point checkedAt;
    std::shared_ptr<Poppler::Document> poppler;
    FileStamp popplerStamp;
    QString popplerPath;
    std::shared_ptr<PopplerPreload> preload;               // of the loaded document, until taken
    std::vector<std::shared_ptr<PopplerPreload>> preloads; // every one not known to be done

    ~Impl() {
        // Preloads are nearly always done by now; one that is not is given a
        // moment (a process that ends while Poppler loads can crash in its
        // exit), then left to finish on its own.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        for (const auto& job : preloads)
            job->stop = true;
        for (const auto& job : preloads) {
            std::unique_lock<std::mutex> lock(job->mutex);
            job->finished.wait_until(lock, giveUp, [&] { return job->done; });
        }
    }

    // Starts opening path (a regular file, as given to OpenDocument) with
    // Poppler; null when it is no regular file.
    std::shared_ptr<PopplerPreload> startPreload(const QString& path, const QString& password) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        struct stat st;
        if (::stat(QFile::encodeName(absolute).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return nullptr;
        silencePoppler();
        preloads.erase(std::remove_if(preloads.begin(), preloads.end(),
                                      [](const std::shared_ptr<PopplerPreload>& job) {
                                          std::lock_guard<std::mutex> lock(job->mutex);
                                          return job->done;
                                      }),
                       preloads.end());
        auto job = std::make_shared<PopplerPreload>();
        job->path = absolute;
        job->password = password.toUtf8();
        job->stamp = FileStamp::of(absolute);
        preloads.push_back(job);
        std::thread([job] { job->run(); }).detach();
        return job;
    }

    // A run of copies needs no preview, and what Poppler holds of a long
    // document (its whole page tree, once walked) would add to the run's
    // peak: let it go, back to the system.
    void releaseRendering() {
        if (!preload && !poppler)
            return;
        if (preload) {
            // Stopped, it finishes within a few pages of its walk.
            preload->abandon();
            std::unique_lock<std::mutex> lock(preload->mutex);
            preload->finished.wait_for(lock, std::chrono::milliseconds(200),
                                       [&] { return preload->done; });
        }
        preload.reset();
        poppler.reset();
        malloc_trim(0);
    }

    // Parses path as the loaded document, with its Poppler document opened
    // side by side.
    void load(const QString& path, const QString& password) {
        std::shared_ptr<PopplerPreload> job = startPreload(path, password);
        try {
            doc = parseCounted(path, password);
        } catch (...) {
            if (job)
                job->abandon();
            throw;
        }
        poppler.reset();
        if (preload)
            preload->abandon();
        preload = std::move(job);
        if (preload && !(preload->path == doc->path && preload->stamp == doc->stamp)) {
            // The file changed in between: open what was parsed.
            preload->abandon();
            preload = startPreload(doc->path, doc->password);
        }
    }

    // Takes the preloaded Poppler document of the loaded file, waiting for it
    // until end (and the grace period of a render).
    void takePreload(const Loaded& doc, int page, std::chrono::steady_clock::time_point end) {
        std::shared_ptr<PopplerPreload> job = std::move(preload);
        if (!job || job->path != doc.path || !(job->stamp == doc.stamp))
            return;
        job->stop = true;
        std::unique_lock<std::mutex> lock(job->mutex);
        if (!job->finished.wait_until(lock, end + std::chrono::milliseconds(1000),
                                      [&] { return job->done; }))
            fail(doc.path, QStringLiteral("page %1 took too long to render (more than %2 ms)")
                               .arg(page)
                               .arg(renderTimeout));
        if (!job->error.isEmpty())
            fail(doc.path, job->error);
        poppler = std::move(job->document);
        popplerPath = doc.path;
        popplerStamp = doc.stamp;
    }

    std::unique_ptr<Loaded> parseCounted(const QString& path, const QString& password) {
        auto loaded = parse(path, password);
        ++parses;
        return loaded;
    }

    Loaded& requireDoc() const {
        if (!doc)
            throw PdfError("no document is loaded");
        return *doc;
    }

    void checkPage(int page) const {
        const Loaded& d = requireDoc();
        const int count = int(d.pages.size());
        if (page < 1 || page > count)
            fail(d.path,
                 count == 0
                     ? QStringLiteral("page %1 is out of range (the document has no pages)")
                           .arg(page)
                     : QStringLiteral("page %1 is out of range (1 to %2)").arg(page).arg(count));
    }

    // The loaded document when source is that unchanged file (qpdf keeps
    // what it has resolved: measured on documents of 20,000 and 30,000
    // pages, the copies add little to what loading takes, so the document
    // is kept for the whole run); otherwise a new parse held in scratch.
    Loaded& source(const QString& path, const QString& password, std::unique_ptr<Loaded>& scratch) {
        const bool vouched = doc && justChecked && path == checkedPath &&
                             password == checkedPassword &&
                             std::chrono::steady_clock::now() - checkedAt < kCheckHolds;
        justChecked = false;
        if (vouched || (doc && doc->isFile(path, password)))
            return *doc;
        scratch = parseCounted(path, password);
        return *scratch;
    }

    // Renders page on a worker thread, reusing the Poppler document of the
    // loaded file (opened on first use).
    QImage render(int page, int dpi) {
        Loaded& doc = requireDoc();
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(renderTimeout);
        if (!(poppler && popplerPath == doc.path && popplerStamp == doc.stamp)) {
            poppler.reset();
            takePreload(doc, page, end);
        }
        silencePoppler();
        auto job = std::make_shared<RenderJob>();
        job->document = poppler;
        job->path = doc.path;
        job->password = doc.password.toUtf8();
        job->page = page;
        job->dpi = dpi;
        job->end = end;
        poppler.reset(); // the job holds it until it is done
        std::thread([job] { job->run(); }).detach();

        std::unique_lock<std::mutex> lock(job->mutex);
        // Poppler checks for the time limit while it draws; the grace period
        // covers work where it cannot.
        const auto giveUp = job->end + std::chrono::milliseconds(1000);
        if (!job->finished.wait_until(lock, giveUp, [&] { return job->done; })) {
            job->abandoned = true;
            fail(doc.path, QStringLiteral("page %1 took too long to render (more than %2 ms)")
                               .arg(page)
                               .arg(renderTimeout));
        }
        poppler = job->document;
        popplerPath = doc.path;
        popplerStamp = doc.stamp;
        if (job->expired)
            fail(doc.path, QStringLiteral("page %1 took too long to render (more than %2 ms)")
                               .arg(page)
                               .arg(renderTimeout));
        if (!job->error.isEmpty()) {
            poppler.reset();
            fail(doc.path, job->error);
        }
        return job->image;
    }
};

namespace {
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

// Every qpdf or library exception leaves as PdfError naming the file.
template <typename F> auto guarded(const QString& path, F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const PdfError&) {
        throw;
    } catch (const QPDFExc& e) {
        fail(path, e.getErrorCode() == qpdf_e_damaged_pdf
                       ? QStringLiteral("the file is damaged beyond repair")
                       : QString::fromStdString(e.getMessageDetail()));
    } catch (const std::bad_alloc&) {
        fail(path, QStringLiteral("not enough memory"));
    } catch (const std::exception& e) {
        fail(path, QString::fromLocal8Bit(e.what()));
    }
}
} // namespace

namespace {
// Writing a copy gathers every stream in a buffer as large as the stream;
// past glibc's default threshold each one is a fresh mapping, faulted in page
// by page and unmapped again, which cost a third of the run on documents of
// large images. Keep such buffers in the heap and let it hold on to them.
void tuneHeap() {
    static const bool once = [] {
        mallopt(M_MMAP_THRESHOLD, 4 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)once;
}
} // namespace

PdfEngine::PdfEngine() : d(std::make_unique<Impl>()) {
    tuneHeap();
}
PdfEngine::~PdfEngine() = default;

void PdfEngine::OpenDocument(const QString& path, const QString& password) {
    guarded(path, [&] {
        d->justChecked = false;
        if (!(d->doc && d->doc->isFile(path, password)))
            d->load(path, password);
        d->currentPage = 1;
        d->justChecked = true;
        d->checkedPath = path;
        d->checkedPassword = password;
        d->checkedAt = std::chrono::steady_clock::now();
    });
}

int PdfEngine::CountPages() const {
    return int(d->requireDoc().pages.size());
}

void PdfEngine::GoToPage(int page) {
    d->checkPage(page);
    d->currentPage = page;
}

void PdfEngine::RenderPage(int dpi, int page, int format, const QString& path) {
    const Loaded& doc = d->requireDoc();
    guarded(doc.path, [&] {
        if (format != 1)
            fail(path,
                 QStringLiteral("image format %1 is not supported (only 1, JPEG)").arg(format));
        if (dpi < 1 || dpi > 2400)
            fail(path, QStringLiteral("%1 dots per inch is not a usable resolution").arg(dpi));
        d->checkPage(page);
        const Destination dest = checkDestination(path);
        const QImage image = d->render(page, dpi);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPEG", 90))
            fail(path, QStringLiteral("the JPEG image could not be made"));
        writeAtomically(dest,
                        [&](TempFile& out) { out.write(jpeg.constData(), size_t(jpeg.size())); });
    });
}

void PdfEngine::CopyPagesToFile(const QString& source, const QString& password,
                                const QString& destination, const QString& pages) {
    guarded(source, [&] {
        std::unique_ptr<Loaded> scratch;
        Loaded& src = d->source(source, password, scratch);
        if (&src == d->doc.get())
            d->releaseRendering();
        const std::vector<int> list = parsePageList(pages, int(src.pages.size()), src.path);
        const Destination dest = checkDestination(destination);

        QPDF& in = *src.pdf;
        if (src.sharesResources < 0)
            src.sharesResources = sharesResources(src.pages) ? 1 : 0;
        const bool hasForm = in.getRoot().getKey("/AcroForm").isDictionary();
        if (hasForm && !src.acroForm)
            src.acroForm = std::make_unique<QPDFAcroFormDocumentHelper>(in);
        if (!src.labels)
            src.labels = std::make_unique<QPDFPageLabelDocumentHelper>(in);

        QPDF out;
        out.emptyPDF();
        makeQuiet(out);
        const ScrubBeforeDestruction scrub{out, hasForm};
        std::unique_ptr<QPDFAcroFormDocumentHelper> outForm;
        if (hasForm)
            outForm = std::make_unique<QPDFAcroFormDocumentHelper>(out);
        if (src.sharesResources)
            in.pushInheritedAttributesToPage();

        std::vector<std::pair<Handle, Handle>> copied;
        for (const int page : list) {
            QPDFPageObjectHelper from(src.pages[size_t(page - 1)]);
            {
                // Pruned for the copy only: the source page gets its own
                // resources back, so that the pruned copies of shared
                // dictionaries do not pile up on the pages of a long run.
                ResourcesRestorer restore(from.getObjectHandle());
                if (src.sharesResources)
                    pruneResources(from, src.prunedForms);
                out.addPage(from.getObjectHandle(), false);
            }
            Handle to = out.getAllPages().back();
            if (outForm)
                outForm->fixCopiedAnnotations(to, from.getObjectHandle(), *src.acroForm);
            copied.emplace_back(from.getObjectHandle(), to);
        }
        relinkCopiedPages(copied);
        if (hasForm)
            dropUninitialised(out);

        if (src.labels->hasPageLabels()) {
            // One label range per run of consecutive pages.
            std::vector<Handle> nums;
            for (size_t i = 0; i < list.size();) {
                size_t j = i;
                while (j + 1 < list.size() && list[j + 1] == list[j] + 1)
                    ++j;
                src.labels->getLabelsForPageRange(list[i] - 1, list[j] - 1, (long long)i, nums);
                i = j + 1;
            }
            Handle pageLabels = Handle::newDictionary();
            for (auto& entry : nums)
                entry = copyForeign(out, entry);
            pageLabels.replaceKey("/Nums", Handle::newArray(nums));
            out.getRoot().replaceKey("/PageLabels", pageLabels);
        }
        Handle info = in.getTrailer().getKey("/Info");
        if (info.isDictionary() && !info.isPagesObject() && !info.isPageObject()) {
            Handle copy = copyForeign(out, info);
            if (copy.isDictionary())
                out.getTrailer().replaceKey(
                    "/Info", copy.isIndirect() ? copy : out.makeIndirectObject(copy));
        }
        Handle metadata = in.getRoot().getKey("/Metadata");
        if (metadata.isStream() && metadata.isIndirect())
            out.getRoot().replaceKey("/Metadata", out.copyForeignObject(metadata));
        Handle lang = in.getRoot().getKey("/Lang");
        if (lang.isString())
            out.getRoot().replaceKey("/Lang", copyForeign(out, lang));

        writeAtomically(dest, [&](TempFile& file) {
            TempFilePipeline pipe(file);
            QPDFWriter w(out);
            w.setOutputPipeline(&pipe);
            // Streams that are already compressed are copied as they are.
            w.setDecodeLevel(qpdf_dl_none);
            w.setCompressStreams(true);
            w.setObjectStreamMode(qpdf_o_disable);
            w.setMinimumPDFVersion(in.getPDFVersion(), in.getExtensionLevel());
            if (in.isEncrypted())
                w.copyEncryptionParameters(in);
            w.write();
        });
    });
}

int PdfEngine::QueryDocumentInfo(int kind) const {
    if (kind != 2)
        return 0;
    return d->requireDoc().damaged ? 3 : 1;
}

void PdfEngine::RewriteFile(const QString& source, const QString& destination,
                            const QString& password) {
    guarded(source, [&] {
        std::unique_ptr<Loaded> scratch;
        Loaded& src = d->source(source, password, scratch);
        const Destination dest = checkDestination(destination);
        // qpdf found the pages of a reconstructed file where its page tree
        // may not say: the copy gets a flat page tree of exactly those pages.
        flattenPageTree(*src.pdf, src.pages);
        writeAtomically(dest, [&](TempFile& file) {
            TempFilePipeline pipe(file);
            QPDFWriter w(*src.pdf);
            w.setOutputPipeline(&pipe);
            w.setDecodeLevel(qpdf_dl_none);
            w.setCompressStreams(true);
            w.setObjectStreamMode(qpdf_o_preserve);
            w.write();
        });
        // The copy stands in for the document from here on: it must open
        // with the same pages, or it is no repair at all.
        bool sound = false;
        try {
            sound = parse(destination, password)->pages.size() == src.pages.size();
        } catch (const std::exception&) {
        }
        if (!sound) {
            if (QFileInfo(destination).absoluteFilePath() != src.path)
                QFile::remove(destination);
            fail(source, QStringLiteral("the file is damaged beyond repair"));
        }
    });
}

void PdfEngine::setRenderTimeout(int milliseconds) {
    d->renderTimeout = std::max(0, milliseconds);
}

int PdfEngine::parseCount() const {
    return d->parses;
}
