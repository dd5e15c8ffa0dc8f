#include "PdfEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryFile>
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

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

using Handle = QPDFObjectHandle;

// qpdf keeps every object it has resolved; after this many copied pages the
// source is parsed again so that memory stays bounded on huge documents.
constexpr int kCopiesBeforeReparse = 400;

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
    auto logger = QPDFLogger::create();
    logger->setInfo(logger->discard());
    logger->setWarn(logger->discard());
    logger->setError(logger->discard());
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

// Feeds QPDFWriter's output into a QIODevice.
class DevicePipeline : public Pipeline {
public:
    explicit DevicePipeline(QIODevice& device) : Pipeline("output file", nullptr), dev(device) {}
    void write(unsigned char const* data, size_t len) override {
        if (dev.write(reinterpret_cast<const char*>(data), qint64(len)) != qint64(len))
            throw std::runtime_error(dev.errorString().toStdString());
    }
    void finish() override {}

private:
    QIODevice& dev;
};

// The destination's folder must exist and the destination must not be a
// folder itself.
void checkDestination(const QString& destination) {
    const QFileInfo fi(destination);
    if (destination.isEmpty() || fi.fileName().isEmpty())
        fail(destination, QStringLiteral("no file name was given"));
    const QFileInfo folder(fi.absolutePath());
    if (!folder.exists())
        fail(destination, QStringLiteral("the folder %1 does not exist")
                              .arg(QDir::toNativeSeparators(folder.filePath())));
    if (!folder.isDir())
        fail(destination,
             QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(folder.filePath())));
    if (fi.isDir() && !fi.isSymLink())
        fail(destination, QStringLiteral("a folder of that name is in the way"));
}

mode_t creationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes through body into a new temporary file next to destination and
// renames it into place: a failure leaves nothing behind, and a link at the
// destination's name is replaced rather than followed.
void writeAtomically(const QString& destination, const std::function<void(QIODevice&)>& body) {
    checkDestination(destination);
    const QFileInfo fi(destination);
    QTemporaryFile temp(fi.absolutePath() + QStringLiteral("/.") + fi.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open())
        fail(destination, QStringLiteral("cannot be written (%1)").arg(temp.errorString()));
    try {
        body(temp);
    } catch (const PdfError&) {
        throw;
    } catch (const std::exception& e) {
        fail(destination,
             QStringLiteral("cannot be written (%1)").arg(QString::fromLocal8Bit(e.what())));
    }
    if (!temp.flush())
        fail(destination, QStringLiteral("cannot be written (%1)").arg(temp.errorString()));
    ::fchmod(temp.handle(), creationMode());
    const QByteArray from = QFile::encodeName(temp.fileName());
    const QByteArray to = QFile::encodeName(fi.absoluteFilePath());
    if (std::rename(from.constData(), to.constData()) != 0)
        fail(destination, QStringLiteral("cannot be written (%1)")
                              .arg(QString::fromLocal8Bit(std::strerror(errno))));
    temp.setAutoRemove(false);
}

// A parsed document and what has been worked out about it.
struct Loaded {
    QString path;
    QString password;
    FileStamp stamp;
    std::unique_ptr<QPDF> pdf;
    std::vector<Handle> pages;
    bool damaged = false;
    int copies = 0;
    // Worked out on first use, as each needs a walk over the whole document.
    int sharesResources = -1;
    std::unique_ptr<QPDFAcroFormDocumentHelper> acroForm;
    std::unique_ptr<QPDFPageLabelDocumentHelper> labels;

    bool isFile(const QString& otherPath, const QString& otherPassword) const {
        return QFileInfo(otherPath).absoluteFilePath() == path && otherPassword == password &&
               FileStamp::of(path) == stamp;
    }
};

std::unique_ptr<Loaded> parse(const QString& path, const QString& password) {
    const QFileInfo fi(path);
    if (!fi.exists())
        fail(path, QStringLiteral("no such file"));
    if (fi.isDir())
        fail(path, QStringLiteral("is a folder, not a PDF file"));
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail(path, QStringLiteral("cannot be read (%1)").arg(file.errorString()));
        if (!file.read(1024).contains("%PDF-"))
            fail(path, QStringLiteral("not a PDF file"));
    }
    auto doc = std::make_unique<Loaded>();
    doc->path = fi.absoluteFilePath();
    doc->password = password;
    doc->stamp = FileStamp::of(doc->path);
    doc->pdf = std::make_unique<QPDF>();
    makeQuiet(*doc->pdf);
    try {
        const QByteArray pw = password.toUtf8();
        doc->pdf->processFile(QFile::encodeName(doc->path).constData(), pw.constData());
        doc->pages = doc->pdf->getAllPages();
    } catch (const QPDFExc& e) {
        switch (e.getErrorCode()) {
        case qpdf_e_password:
            fail(path, password.isEmpty()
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
    doc->damaged = doc->pdf->anyWarnings();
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
    if (object.isIndirect())
        return to.copyForeignObject(object);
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
    return object.isScalar() ? object : Handle::newNull();
}

struct RenderDeadline {
    std::chrono::steady_clock::time_point end;
    bool expired = false;
};

bool renderShouldAbort(const QVariant& payload) {
    auto* deadline = reinterpret_cast<RenderDeadline*>(payload.value<quintptr>());
    if (std::chrono::steady_clock::now() > deadline->end)
        deadline->expired = true;
    return deadline->expired;
}

} // namespace

struct PdfEngine::Impl {
    std::unique_ptr<Loaded> doc;
    int currentPage = 0;
    int renderTimeout = 5000;
    int parses = 0;
    std::unique_ptr<Poppler::Document> poppler;
    FileStamp popplerStamp;
    QString popplerPath;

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

    // The loaded document when source is that unchanged file, parsed again
    // when it has grown too big in memory; otherwise a new parse held in
    // scratch.
    Loaded& source(const QString& path, const QString& password, std::unique_ptr<Loaded>& scratch) {
        if (doc && doc->isFile(path, password)) {
            if (doc->copies >= kCopiesBeforeReparse) {
                auto fresh = parseCounted(path, password);
                fresh->sharesResources = doc->sharesResources;
                doc = std::move(fresh);
            }
            return *doc;
        }
        scratch = parseCounted(path, password);
        return *scratch;
    }

    Poppler::Document& popplerDocument() {
        Loaded& d = requireDoc();
        if (poppler && popplerPath == d.path && popplerStamp == d.stamp)
            return *poppler;
        poppler.reset();
        silencePoppler();
        const QByteArray pw = d.password.toUtf8();
        std::unique_ptr<Poppler::Document> loaded = Poppler::Document::load(d.path, pw, pw);
        if (!loaded)
            fail(d.path, QStringLiteral("the document cannot be opened for rendering"));
        if (loaded->isLocked())
            fail(d.path, d.password.isEmpty()
                             ? QStringLiteral("a password is required to open this document")
                             : QStringLiteral("the password is wrong"));
        loaded->setRenderHint(Poppler::Document::Antialiasing);
        loaded->setRenderHint(Poppler::Document::TextAntialiasing);
        poppler = std::move(loaded);
        popplerPath = d.path;
        popplerStamp = d.stamp;
        return *poppler;
    }
};

namespace {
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

PdfEngine::PdfEngine() : d(std::make_unique<Impl>()) {}
PdfEngine::~PdfEngine() = default;

void PdfEngine::OpenDocument(const QString& path, const QString& password) {
    guarded(path, [&] {
        if (!(d->doc && d->doc->isFile(path, password)))
            d->doc = d->parseCounted(path, password);
        d->currentPage = 1;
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
        checkDestination(path);
        std::unique_ptr<Poppler::Page> p(d->popplerDocument().page(page - 1));
        if (!p)
            fail(doc.path, QStringLiteral("page %1 cannot be rendered").arg(page));
        RenderDeadline deadline{
            std::chrono::steady_clock::now() + std::chrono::milliseconds(d->renderTimeout), false};
        const QImage image = p->renderToImage(
            dpi, dpi, -1, -1, -1, -1, Poppler::Page::Rotate0, nullptr, nullptr, renderShouldAbort,
            QVariant::fromValue(reinterpret_cast<quintptr>(&deadline)));
        if (deadline.expired)
            fail(doc.path, QStringLiteral("page %1 took too long to render (more than %2 ms)")
                               .arg(page)
                               .arg(d->renderTimeout));
        if (image.isNull())
            fail(doc.path, QStringLiteral("page %1 cannot be rendered").arg(page));
        writeAtomically(path, [&](QIODevice& out) {
            if (!image.save(&out, "JPEG", 90))
                throw std::runtime_error("the JPEG image could not be written");
        });
    });
}

void PdfEngine::CopyPagesToFile(const QString& source, const QString& password,
                                const QString& destination, const QString& pages) {
    guarded(source, [&] {
        std::unique_ptr<Loaded> scratch;
        Loaded& src = d->source(source, password, scratch);
        const std::vector<int> list = parsePageList(pages, int(src.pages.size()), src.path);
        checkDestination(destination);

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
        std::unique_ptr<QPDFAcroFormDocumentHelper> outForm;
        if (hasForm)
            outForm = std::make_unique<QPDFAcroFormDocumentHelper>(out);
        if (src.sharesResources)
            in.pushInheritedAttributesToPage();

        std::vector<std::pair<Handle, Handle>> copied;
        for (const int page : list) {
            QPDFPageObjectHelper from(src.pages[size_t(page - 1)]);
            if (src.sharesResources)
                from.removeUnreferencedResources();
            out.addPage(from.getObjectHandle(), false);
            Handle to = out.getAllPages().back();
            if (outForm)
                outForm->fixCopiedAnnotations(to, from.getObjectHandle(), *src.acroForm);
            copied.emplace_back(from.getObjectHandle(), to);
        }
        relinkCopiedPages(copied);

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
            pageLabels.replaceKey("/Nums", Handle::newArray(nums));
            out.getRoot().replaceKey("/PageLabels", pageLabels);
        }
        Handle info = in.getTrailer().getKey("/Info");
        if (info.isDictionary())
            out.getTrailer().replaceKey("/Info", out.makeIndirectObject(copyForeign(out, info)));
        Handle metadata = in.getRoot().getKey("/Metadata");
        if (metadata.isStream() && metadata.isIndirect())
            out.getRoot().replaceKey("/Metadata", out.copyForeignObject(metadata));
        Handle lang = in.getRoot().getKey("/Lang");
        if (lang.isString())
            out.getRoot().replaceKey("/Lang", lang);

        writeAtomically(destination, [&](QIODevice& file) {
            DevicePipeline pipe(file);
            QPDFWriter w(out);
            w.setOutputPipeline(&pipe);
            // Streams that are already compressed are copied as they are.
            w.setDecodeLevel(qpdf_dl_none);
            w.setCompressStreams(true);
            w.setObjectStreamMode(qpdf_o_generate);
            w.setMinimumPDFVersion(in.getPDFVersion(), in.getExtensionLevel());
            if (in.isEncrypted())
                w.copyEncryptionParameters(in);
            w.write();
        });
        src.copies += int(list.size());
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
        checkDestination(destination);
        writeAtomically(destination, [&](QIODevice& file) {
            DevicePipeline pipe(file);
            QPDFWriter w(*src.pdf);
            w.setOutputPipeline(&pipe);
            w.setDecodeLevel(qpdf_dl_none);
            w.setCompressStreams(true);
            w.setObjectStreamMode(qpdf_o_preserve);
            w.write();
        });
    });
}

void PdfEngine::setRenderTimeout(int milliseconds) {
    d->renderTimeout = milliseconds;
}

int PdfEngine::parseCount() const {
    return d->parses;
}
