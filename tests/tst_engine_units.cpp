// The engine's units on their own, where the public operations cannot reach
// a path: the named temporary file that serves where unnamed ones cannot be
// linked in, the file stamp that decides whether a parse still stands for its
// file, parses and page copies made without a PdfEngine, one per thread, the
// run of one-page copies on worker threads with either kind of file, the
// messages to and from the page renderer, the renderer program on its own,
// the renderer kept ready for the next document, the count of renderers that
// ended under a render, and pages drawn ahead on a thread of their own.

#include "AtomicFile.h"
#include "Errors.h"
#include "FileStamp.h"
#include "HeapPolicy.h"
#include "LoadedDocument.h"
#include "PageCopy.h"
#include "PageRun.h"
#include "RenderAhead.h"
#include "RenderProcess.h"
#include "RenderProtocol.h"

#include "HandWrittenPdf.h"
#include "PdfEngine.h"
#include "PdfFixtures.h"
#include "Processes.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <csignal>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using engine::AtomicFile;
using engine::Destination;
using engine::FileAccess;
using engine::FileStamp;
using engine::LoadedDocument;
using engine::PageCopier;
using engine::PageRunOptions;
namespace proto = engine::renderprotocol;

Q_DECLARE_METATYPE(AtomicFile::Naming)
Q_DECLARE_METATYPE(FileAccess)

namespace {

// The text of the content streams of the only page of the PDF at path.
QString onlyPageContent(const QString& path) {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(path).constData());
    if (pdf.getAllPages().size() != 1)
        return QStringLiteral("%1 pages").arg(pdf.getAllPages().size());
    std::string all;
    for (auto& stream : QPDFPageObjectHelper(pdf.getAllPages().at(0)).getPageContents()) {
        auto data = stream.getStreamData(qpdf_dl_generalized);
        all.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    return QString::fromStdString(all);
}

// What the only page of the PDF at path looks like: its boxes, rotation,
// resources (the names in each kind, with the first font's name) and
// contents.
QString pageSummary(const QString& path) {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(path).constData());
    QPDFPageObjectHelper page(pdf.getAllPages().at(0));
    std::string text;
    for (const char* key : {"/MediaBox", "/CropBox", "/Rotate"})
        text += page.getAttribute(key, false).unparse() + ' ';
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    for (const char* kind : {"/Font", "/XObject"}) {
        QPDFObjectHandle names = resources.getKey(kind);
        for (const auto& name : names.isDictionary() ? names.getKeys() : std::set<std::string>())
            text += name + ' ';
    }
    text += resources.getKey("/Font").getKey("/F1").getKey("/BaseFont").unparse() + ' ';
    return QString::fromStdString(text) + onlyPageContent(path);
}

// What a PDF at path holds, read in this process (a process started beside
// worker threads is what ThreadSanitizer cannot follow): each page's boxes
// and contents, then the outline's titles as they nest.
QString fileSummary(const QString& path) {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(path).constData());
    std::string text;
    for (QPDFPageObjectHelper page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        for (const char* key : {"/MediaBox", "/CropBox", "/Rotate"})
            text += page.getAttribute(key, false).unparse() + ' ';
        for (auto& stream : page.getPageContents()) {
            auto data = stream.getStreamData(qpdf_dl_generalized);
            text.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        }
        text += '\n';
    }
    const std::function<void(const std::vector<QPDFOutlineObjectHelper>&)> titles =
        [&](const std::vector<QPDFOutlineObjectHelper>& items) {
            text += '(';
            for (QPDFOutlineObjectHelper item : items) {
                text += item.getTitle() + ' ';
                titles(item.getKids());
            }
            text += ')';
        };
    QPDFOutlineDocumentHelper outline(pdf);
    titles(outline.getTopLevelOutlines());
    return QString::fromStdString(text);
}

// A renderer that draws nothing: each render waits, calling its wait as the
// real one does, until the test lets that page through, and answers the
// page's number as its bytes. Used on the drawing thread only; what the test
// reads of it is guarded.
class GatedRenderer : public engine::Renderer {
public:
    struct Shared {
        std::mutex mutex;
        QList<int> passable; // pages let through
        QList<int> started;  // pages whose render began
        int releases = 0;
        std::thread::id thread; // where the renders ran
    };
    explicit GatedRenderer(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

    void preload(const engine::RenderSource&) override {}
    QByteArray render(const engine::RenderSource& source, int page, int, int,
                      std::chrono::milliseconds, const engine::RenderWait& wait) override {
        {
            std::lock_guard<std::mutex> lock(m_shared->mutex);
            m_shared->started << page;
            m_shared->thread = std::this_thread::get_id();
        }
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_shared->mutex);
                if (m_shared->passable.contains(page))
                    return QByteArray::number(page);
            }
            if (wait && !wait())
                throw engine::errors::renderStopped(source.shown, page);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void release() override {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        ++m_shared->releases;
    }

private:
    std::shared_ptr<Shared> m_shared;
};

// What the done of each request said, in order, and on which thread. Kept in
// standard containers: a copy of an implicitly shared one, let go of while
// the drawing thread appends, is a race of its own.
struct Answers {
    std::mutex mutex;
    std::vector<QPair<int, bool>> said; // (page, drawn)
    std::vector<std::thread::id> threads;

    engine::RenderAhead::Done forPage(int page) {
        return [this, page](bool drawn) {
            std::lock_guard<std::mutex> lock(mutex);
            said.push_back(qMakePair(page, drawn));
            threads.push_back(std::this_thread::get_id());
        };
    }
    QList<QPair<int, bool>> now() {
        std::lock_guard<std::mutex> lock(mutex);
        return QList<QPair<int, bool>>(said.begin(), said.end());
    }
};

// Names page of run at destination, waiting for it; throws what name() throws.
void nameWhenWritten(PageRun& run, int page, const QString& destination) {
    const QDeadlineTimer deadline(60000);
    while (!run.name(page, destination, std::chrono::milliseconds(20)))
        if (deadline.hasExpired())
            throw std::runtime_error("page not written within a minute");
}

} // namespace

class tst_engine_units : public QObject {
    Q_OBJECT

private slots:
    void init();
    void atomicFile_data();
    void atomicFile();
    void atomicFileLeavesNothingUncommitted_data();
    void atomicFileLeavesNothingUncommitted();
    void leftoversOfKilledRunsAreSwept();
    void sweepsNeverTakeALivingWritersFile();
    void fileStamp_data();
    void fileStamp();
    void documentsAndCopiesOnePerThread();
    void largeFileReadFromTheFileOpened();
    void parseOfAnAnalysisReadsOnlyItsPages();
    void pageThatCannotBeWrittenNamesItself();
    void pageRunLeavesNothingUnnamed_data();
    void pageRunLeavesNothingUnnamed();
    void pageRunFailsAtTheTurn();
    void pageRunWorkersReadTheirPagesAnew();
    void pageRunWritesFilesOfSeveralPages();
    void pageRunStartsAgainFromAChangedFile();
    void pageRunWorkerMemoryStaysBounded();
    void workersForCostAndBudget_data();
    void workersForCostAndBudget();
    void pageRunStartsNoMoreWorkersThanTheBudgetHolds_data();
    void pageRunStartsNoMoreWorkersThanTheBudgetHolds();
    // Before the tests that start a program: under ThreadSanitizer a thread
    // started after QProcess has started one ends the test program.
    void renderAheadDrawsOffTheCallersThread();
    void renderAheadStopsAndDrops();
    void renderAheadEndsWithADrawingUnderWay();
    void pageRunGoesOnePageAtATimeOnAFullDisk_data();
    void pageRunGoesOnePageAtATimeOnAFullDisk();
    void rendererMessages_data();
    void rendererMessages();
    void rendererProgramOnItsOwn();
    void rendererKeptReady();
    void renderersEndedUnderARenderAreCounted_data();
    void renderersEndedUnderARenderAreCounted();

private:
    std::unique_ptr<QTemporaryDir> tmp;
    QString path(const QString& name) const { return tmp->filePath(name); }
};

void tst_engine_units::init() {
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
}

// Both ways of making the file give the destination's name in one step, with
// the permissions asked for, over nothing, a file or a link (replaced, its
// target untouched).
void tst_engine_units::atomicFile_data() {
    QTest::addColumn<AtomicFile::Naming>("naming");
    QTest::addColumn<FileAccess>("access");
    QTest::addColumn<QString>("before"); // what is at the destination: nothing, file, link
    for (const auto& [naming, namingName] : {std::pair{AtomicFile::Naming::Unnamed, "unnamed"},
                                             std::pair{AtomicFile::Naming::Named, "named"}}) {
        for (const char* before : {"nothing", "file", "link"}) {
            QTest::addRow("%s, shared, over %s", namingName, before)
                << naming << FileAccess::Shared << QString::fromLatin1(before);
            QTest::addRow("%s, owner only, over %s", namingName, before)
                << naming << FileAccess::OwnerOnly << QString::fromLatin1(before);
        }
    }
}

void tst_engine_units::atomicFile() {
    QFETCH(AtomicFile::Naming, naming);
    QFETCH(FileAccess, access);
    QFETCH(QString, before);
    const QString destination = path(QStringLiteral("out.pdf"));
    const QString victim = path(QStringLiteral("victim.txt"));
    writeBytes(victim, "keep me");
    if (before == QLatin1String("file")) {
        writeBytes(destination, QByteArray(100000, 'x'));
        QVERIFY(::chmod(QFile::encodeName(destination).constData(), 0644) == 0);
    } else if (before == QLatin1String("link")) {
        QVERIFY(QFile::link(victim, destination));
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const bool existed = QFileInfo::exists(destination);
    const QByteArray old = readBytes(destination);

    const Destination dest = Destination::check(destination);
    {
        AtomicFile file(dest, access, naming);
        if (naming == AtomicFile::Naming::Named)
            QVERIFY(!file.isUnnamed());
        file.write("first ", 6);
        const QByteArray large(200000, 'y'); // more than the buffer holds
        file.write(large.constData(), size_t(large.size()));
        // Not there until committed: what was there before still is.
        QCOMPARE(QFileInfo::exists(destination), existed);
        QCOMPARE(readBytes(destination), old);
        QCOMPARE(readBytes(victim), QByteArray("keep me"));
        file.commit();
    }
    QCOMPARE(readBytes(destination), QByteArray("first ") + QByteArray(200000, 'y'));
    QCOMPARE(readBytes(victim), QByteArray("keep me"));
    QCOMPARE(modeOf(destination), access == FileAccess::OwnerOnly ? 0600 : int(0666 & ~mask));
    QCOMPARE(filesIn(tmp->path()),
             QStringList({QStringLiteral("out.pdf"), QStringLiteral("victim.txt")}));
}

// A file not committed, by a failure or an exception on the way, leaves
// nothing: no hidden file, and what was at the destination is as it was.
void tst_engine_units::atomicFileLeavesNothingUncommitted_data() {
    QTest::addColumn<AtomicFile::Naming>("naming");
    QTest::newRow("unnamed") << AtomicFile::Naming::Unnamed;
    QTest::newRow("named") << AtomicFile::Naming::Named;
}

void tst_engine_units::atomicFileLeavesNothingUncommitted() {
    QFETCH(AtomicFile::Naming, naming);
    const QString destination = path(QStringLiteral("out.pdf"));
    writeBytes(destination, "the old file");
    const Destination dest = Destination::check(destination);
    {
        AtomicFile file(dest, FileAccess::Shared, naming);
        const QByteArray large(200000, 'y');
        file.write(large.constData(), size_t(large.size()));
        if (naming == AtomicFile::Naming::Named)
            QCOMPARE(filesIn(tmp->path()).size(), 2); // the hidden one is there meanwhile
    }
    QCOMPARE(filesIn(tmp->path()), QStringList{QStringLiteral("out.pdf")});
    QCOMPARE(readBytes(destination), QByteArray("the old file"));

    // The folder gone before the commit: a clear error, nothing left.
    const QString folder = path(QStringLiteral("gone"));
    QVERIFY(QDir().mkpath(folder));
    const Destination inFolder = Destination::check(folder + QStringLiteral("/out.pdf"));
    AtomicFile file(inFolder, FileAccess::Shared, naming);
    file.write("x", 1);
    if (naming == AtomicFile::Naming::Named)
        QVERIFY(
            QFile::remove(QDir(folder).entryInfoList(QDir::Files | QDir::Hidden).at(0).filePath()));
    QVERIFY(QDir(folder).removeRecursively());
    try {
        file.commit();
        QFAIL("the commit did not fail");
    } catch (const PdfError& e) {
        QCOMPARE(e.kind(), PdfError::Kind::WriteFailed);
        QCOMPARE(e.file(), folder + QStringLiteral("/out.pdf"));
    }
    QVERIFY(!QFileInfo::exists(folder));
}

// What a killed run left in a folder where the named files serve (and where
// a file is linked in over another) is removed by the next run or copy into
// that folder, once: files of that naming only, whose writer is gone. A file
// whose writer lives (its lock held), another name, a link, a folder, a file
// with a second name stay as they are.
void tst_engine_units::leftoversOfKilledRunsAreSwept() {
    const QString source = path(QStringLiteral("Report.pdf"));
    fixtures::writeNumberedPages(source, 4);
    const QString folder = path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const auto at = [&](const QString& name) {
        return folder + u'/' + name;
    };
    const QStringList leftovers{QStringLiteral(".Report3.pdf.1x2yz9.tmp"),
                                QStringLiteral(".Report1.PDF.0.tmp"),
                                QStringLiteral(".a b.pdf.pdf.zzzzzzz.tmp")};
    const QStringList others{QStringLiteral(".notes.txt.1x2yz9.tmp"),
                             QStringLiteral(".Report.pdf.tmp"),
                             QStringLiteral(".Report.pdf.toolongforit.tmp"),
                             QStringLiteral("Report2.pdf"),
                             QStringLiteral("Report.pdf.1x2yz9.tmp"),
                             QStringLiteral(".Hard.pdf.abc.tmp"),
                             QStringLiteral("hard-link")};
    for (const QString& name : leftovers)
        writeBytes(at(name), "%PDF-1.4 half a page");
    for (const QString& name : others)
        if (name != QLatin1String("hard-link"))
            writeBytes(at(name), "someone else's");
    QVERIFY(::link(QFile::encodeName(at(QStringLiteral(".Hard.pdf.abc.tmp"))).constData(),
                   QFile::encodeName(at(QStringLiteral("hard-link"))).constData()) == 0);
    QVERIFY(QFile::link(source, at(QStringLiteral(".Link.pdf.abc.tmp"))));
    QVERIFY(QDir().mkpath(at(QStringLiteral(".Dir.pdf.abc.tmp"))));
    // A living writer elsewhere: its lock is held on a descriptor of its own
    // (one of another process's is alike to the sweep).
    const QString held = at(QStringLiteral(".Report4.pdf.held1.tmp"));
    writeBytes(held, "being written");
    auto holder = std::make_unique<QFile>(held);
    QVERIFY(holder->open(QIODevice::ReadWrite));
    QVERIFY(::flock(holder->handle(), LOCK_EX) == 0);
    const QStringList kept = others + QStringList{QStringLiteral(".Dir.pdf.abc.tmp"),
                                                  QStringLiteral(".Link.pdf.abc.tmp"),
                                                  QStringLiteral(".Report4.pdf.held1.tmp")};
    const auto entries = [&] {
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                   QDir::NoDotAndDotDot);
        names.sort();
        return names;
    };

    {
        const auto parsed = LoadedDocument::open(source, QString());
        PageRunOptions options;
        options.workers = 2;
        options.naming = AtomicFile::Naming::Named;
        const auto run = engine::makePageRun(parsed->source(), options);
        nameWhenWritten(*run, 1, at(QStringLiteral("Report1.pdf")));
        // Swept once: what is left behind later stays until the next run.
        writeBytes(at(QStringLiteral(".Report9.pdf.later.tmp")), "after the sweep");
        nameWhenWritten(*run, 3, at(QStringLiteral("Report3.pdf")));
    }
    QStringList expected =
        kept + QStringList{QStringLiteral("Report1.pdf"), QStringLiteral("Report3.pdf"),
                           QStringLiteral(".Report9.pdf.later.tmp")};
    expected.sort();
    QCOMPARE(entries(), expected);
    for (const QString& name : others)
        if (name != QLatin1String("hard-link"))
            QCOMPARE(readBytes(at(name)), QByteArray("someone else's"));
    QVERIFY(onlyPageContent(at(QStringLiteral("Report3.pdf"))).contains(QStringLiteral("(3) Tj")));

    // A copy sweeps too; the writer gone (killed: its descriptors closed),
    // its file is swept.
    holder.reset();
    PdfEngine engine;
    engine.CopyPagesToFile(source, QString(), at(QStringLiteral("Report2.pdf")),
                           QStringLiteral("2"));
    expected = kept + QStringList{QStringLiteral("Report1.pdf"), QStringLiteral("Report3.pdf")};
    expected.removeAll(QStringLiteral(".Report4.pdf.held1.tmp"));
    expected.sort();
    QCOMPARE(entries(), expected);
}

// Sweeps running all the time beside writers of named files take none of
// them, not even in the moment between a file's making and its lock.
void tst_engine_units::sweepsNeverTakeALivingWritersFile() {
    const QByteArray folder = QFile::encodeName(tmp->path());
    std::atomic<bool> writing{true};
    std::atomic<int> sweeps{0};
    std::thread sweeper([&] {
        while (writing) {
            engine::sweepLeftovers(folder);
            ++sweeps;
        }
    });
    while (sweeps == 0)
        std::this_thread::yield();
    QStringList failures;
    const QString name = path(QStringLiteral("page.pdf"));
    for (int i = 0; i < 2000 && failures.size() < 10; ++i) {
        try {
            AtomicFile file(Destination::check(name), FileAccess::Shared,
                            AtomicFile::Naming::Named);
            const QByteArray text = "page " + QByteArray::number(i);
            file.write(text.constData(), size_t(text.size()));
            file.flush();
            file.commit();
            if (readBytes(name) != text)
                failures << QStringLiteral("%1: wrong content").arg(i);
        } catch (const PdfError& e) {
            failures << QStringLiteral("%1: %2").arg(i).arg(QString::fromUtf8(e.what()));
        }
    }
    const int swept = sweeps;
    writing = false;
    sweeper.join();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    QVERIFY(swept > 100);
    QCOMPARE(filesIn(tmp->path()), QStringList{QStringLiteral("page.pdf")});
}

// A parse stands for its file while the stamp is the same: the same file,
// size and modification time to the nanosecond.
void tst_engine_units::fileStamp_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("same");
    QTest::newRow("untouched") << "none" << true;
    QTest::newRow("read") << "read" << true;
    QTest::newRow("touched a nanosecond later") << "touch" << false;
    QTest::newRow("another file renamed over it") << "rename" << false;
    QTest::newRow("grown by a byte, time put back") << "grow" << false;
    QTest::newRow("removed") << "remove" << false;
    QTest::newRow("a folder in its place") << "folder" << false;
}

void tst_engine_units::fileStamp() {
    QFETCH(QString, change);
    QFETCH(bool, same);
    const QString file = path(QStringLiteral("file.pdf"));
    writeBytes(file, "%PDF-1.4 the first version");
    const QByteArray name = QFile::encodeName(file);
    struct stat st;
    QVERIFY(::stat(name.constData(), &st) == 0);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    const FileStamp stamp = FileStamp::of(file);
    QVERIFY(stamp.valid);

    if (change == QLatin1String("read")) {
        QCOMPARE(readBytes(file).size(), qsizetype(st.st_size));
    } else if (change == QLatin1String("touch")) {
        timespec later[2] = {st.st_atim, st.st_mtim};
        later[1].tv_nsec = (later[1].tv_nsec + 1) % 1000000000;
        QVERIFY(::utimensat(AT_FDCWD, name.constData(), later, 0) == 0);
    } else if (change == QLatin1String("rename")) {
        const QString other = path(QStringLiteral("other.pdf"));
        writeBytes(other, "%PDF-1.4 the first version");
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(other).constData(), times, 0) == 0);
        QVERIFY(::rename(QFile::encodeName(other).constData(), name.constData()) == 0);
    } else if (change == QLatin1String("grow")) {
        writeBytes(file, "%PDF-1.4 the first version!");
        QVERIFY(::utimensat(AT_FDCWD, name.constData(), times, 0) == 0);
    } else if (change == QLatin1String("remove")) {
        QVERIFY(QFile::remove(file));
    } else if (change == QLatin1String("folder")) {
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkdir(file));
    }
    QCOMPARE(FileStamp::of(file) == stamp, same);
}

// A parse and a page copier need no PdfEngine: one of each per thread, on
// the same file at once, write what one thread alone writes.
void tst_engine_units::documentsAndCopiesOnePerThread() {
    const QString source = path(QStringLiteral("Shared.pdf"));
    const int pages = 12;
    fixtures::writeSharedResources(source, pages);
    const QString alone = path(QStringLiteral("alone"));
    const QString together = path(QStringLiteral("together"));
    QVERIFY(QDir().mkpath(alone));
    QVERIFY(QDir().mkpath(together));

    // Each worker copies every fourth page, starting at its own.
    const auto copyPages = [&](const QString& folder, int first, int step, QString* error) {
        try {
            auto doc = LoadedDocument::open(source, QString());
            PageCopier copier(*doc);
            for (int page = first; page <= doc->pageCount(); page += step)
                copier.copy({page},
                            Destination::check(folder + QStringLiteral("/%1.pdf").arg(page)));
        } catch (const std::exception& e) {
            *error = QString::fromUtf8(e.what());
        }
    };
    QString error;
    copyPages(alone, 1, 1, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    constexpr int kThreads = 4;
    QString errors[kThreads];
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back(copyPages, together, t + 1, kThreads, &errors[t]);
    for (std::thread& worker : workers)
        worker.join();
    for (const QString& e : errors)
        QVERIFY2(e.isEmpty(), qPrintable(e));

    QCOMPARE(filesIn(together), filesIn(alone));
    QCOMPARE(filesIn(alone).size(), pages);
    for (int page = 1; page <= pages; ++page) {
        const QString name = QStringLiteral("/%1.pdf").arg(page);
        const QString content = onlyPageContent(alone + name);
        QVERIFY2(content.contains(QStringLiteral("(%1) Tj").arg(page)), qPrintable(content));
        QCOMPARE(onlyPageContent(together + name), content);
        QCOMPARE(QFileInfo(together + name).size(), QFileInfo(alone + name).size());
    }
}

// A file too large to be held in memory is parsed from the file that was
// opened and stamped, read as it goes; the descriptor it is read through is
// not handed to programs the engine starts.
void tst_engine_units::largeFileReadFromTheFileOpened() {
    // The document's objects lie beyond 256 MB of nothing (a hole, which
    // costs no disk), so that the file is read from disk, not from memory.
    const qint64 hole = qint64(257) << 20;
    const QByteArray content = "BT /F1 24 Tf 72 700 Td (Large) Tj ET";
    const QList<QByteArray> bodies = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources "
        "<< /Font << /F1 5 0 R >> >> >>",
        pdfStream(content), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    const QByteArray header = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    QByteArray tail;
    QList<qint64> offsets;
    for (int i = 0; i < bodies.size(); ++i) {
        offsets << header.size() + hole + tail.size();
        tail += QByteArray::number(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    const qint64 xref = header.size() + hole + tail.size();
    tail += "xref\n0 6\n0000000000 65535 f \n";
    for (qint64 offset : offsets)
        tail += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    tail +=
        "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    const QString source = path(QStringLiteral("Large.pdf"));
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(header), header.size());
        QVERIFY(file.seek(header.size() + hole));
        QCOMPARE(file.write(tail), tail.size());
    }

    const auto doc = LoadedDocument::open(source, QString());
    QCOMPARE(doc->pageCount(), 1);
    QVERIFY(doc->source().bytes.isEmpty()); // read from the file, not held
    // The document's own descriptor: open, and closed on exec.
    const QString target = QFileInfo(source).canonicalFilePath();
    int descriptors = 0;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files)) {
        if (fd.symLinkTarget() != target)
            continue;
        ++descriptors;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd.fileName());
        QVERIFY(info.open(QIODevice::ReadOnly));
        const QByteArray text = info.readAll();
        const qsizetype at = text.indexOf("flags:");
        QVERIFY(at >= 0);
        const qlonglong flags =
            text.mid(at + 6, text.indexOf('\n', at) - at - 6).trimmed().toLongLong(nullptr, 8);
        QVERIFY2(flags & O_CLOEXEC, text.constData());
    }
    QCOMPARE(descriptors, 1);

    // Replaced under its name, the file opened is still the one read.
    const QString incoming = path(QStringLiteral("incoming.pdf"));
    fixtures::writeNumberedPages(incoming, 1);
    QVERIFY(::rename(QFile::encodeName(incoming).constData(),
                     QFile::encodeName(source).constData()) == 0);
    const QString copy = path(QStringLiteral("copy.pdf"));
    PageCopier(*doc).copy({1}, Destination::check(copy));
    QVERIFY2(onlyPageContent(copy).contains(QStringLiteral("(Large) Tj")),
             qPrintable(onlyPageContent(copy)));
}

// A parse made from the analysis of another reads only what its pages reach:
// in a document whose page 2 cannot be read (its dictionary, its contents and
// its resources are no objects), pages 1 and 3 copy, with what they inherit
// from the page tree, as from the parse that lists every page, and qpdf,
// which warns of every object it cannot read, never meets the broken ones;
// nor do the workers of a run. The parse that lists every page does.
void tst_engine_units::parseOfAnAnalysisReadsOnlyItsPages() {
    const auto document = [](bool broken) {
        const QByteArray bad = "@@@ no object here @@@";
        return buildPdf(
            {"<< /Type /Catalog /Pages 2 0 R >>",
             "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 400 300] "
             "/Rotate 90 /Resources << /Font << /F1 6 0 R >> >> >>",
             "<< /Type /Page /Parent 2 0 R /Contents 7 0 R >>",
             broken ? bad : "<< /Type /Page /Parent 2 0 R /Contents 8 0 R /Resources 9 0 R >>",
             "<< /Type /Page /Parent 2 0 R /Contents 10 0 R >>",
             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
             pdfStream("BT /F1 24 Tf 72 200 Td (One) Tj ET"),
             broken ? bad : pdfStream("BT /F1 24 Tf 72 200 Td (Two) Tj ET"),
             broken ? bad : "<< /Font << /F1 6 0 R >> >>",
             pdfStream("BT /F1 24 Tf 72 200 Td (Three) Tj ET")});
    };
    const QString clean = path(QStringLiteral("Clean.pdf"));
    const QString broken = path(QStringLiteral("Broken.pdf"));
    for (const bool isBroken : {false, true}) {
        QFile file(isBroken ? broken : clean);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(document(isBroken));
    }
    QVERIFY(LoadedDocument::open(broken, QString())->damaged());

    const auto whole = LoadedDocument::open(clean, QString());
    LoadedDocument::Source source = whole->source();
    QVERIFY(source.analysis);
    QCOMPARE(source.analysis->pages.size(), size_t(3));
    QFile brokenFile(broken);
    QVERIFY(brokenFile.open(QIODevice::ReadOnly));
    source.bytes = brokenFile.readAll(); // the same objects, but page 2's
    const auto pages = LoadedDocument::open(source);
    QCOMPARE(pages->pageCount(), 3);
    PageCopier copier(*pages);
    PageCopier wholeCopier(*whole);
    for (const int page : {1, 3}) {
        const QString mine = path(QStringLiteral("%1.pdf").arg(page));
        const QString theirs = path(QStringLiteral("whole-%1.pdf").arg(page));
        copier.copy({page}, Destination::check(mine));
        wholeCopier.copy({page}, Destination::check(theirs));
        QCOMPARE(pageSummary(mine), pageSummary(theirs));
        QVERIFY2(
            pageSummary(mine).startsWith(QStringLiteral("[ 0 0 400 300 ] null 90 /F1 /Helvetica")),
            qPrintable(pageSummary(mine)));
    }
    QVERIFY(pageSummary(path(QStringLiteral("3.pdf"))).contains(QStringLiteral("(Three) Tj")));
    QVERIFY(!pages->pdf().anyWarnings());

    PageRunOptions options;
    options.workers = 2;
    {
        const auto run = engine::makePageRun(source, options);
        nameWhenWritten(*run, 3, path(QStringLiteral("run-3.pdf")));
        nameWhenWritten(*run, 1, path(QStringLiteral("run-1.pdf")));
    }
    QCOMPARE(pageSummary(path(QStringLiteral("run-1.pdf"))),
             pageSummary(path(QStringLiteral("1.pdf"))));
    QCOMPARE(pageSummary(path(QStringLiteral("run-3.pdf"))),
             pageSummary(path(QStringLiteral("3.pdf"))));

    // Page 2 itself cannot be copied, and says so.
    try {
        copier.copy({2}, Destination::check(path(QStringLiteral("2.pdf"))));
        QFAIL("the broken page was copied");
    } catch (const PdfError& e) {
        QCOMPARE(e.kind(), PdfError::Kind::Damaged);
        QCOMPARE(e.reason(), QStringLiteral("page 2 is damaged and cannot be copied"));
    }
}

// Stream data that qpdf's writer cannot read.
class UnreadableData : public QPDFObjectHandle::StreamDataProvider {
public:
    void provideStreamData(QPDFObjGen const&, Pipeline*) override {
        throw std::runtime_error("the library's own words");
    }
};

// A page that cannot be written at all fails alone, with a reason of the
// engine's that names it (never the library's words), and leaves no file;
// the other pages still copy.
void tst_engine_units::pageThatCannotBeWrittenNamesItself() {
    const QString source = path(QStringLiteral("Report.pdf"));
    fixtures::writeNumberedPages(source, 3);
    const auto doc = LoadedDocument::open(source, QString());
    QPDFObjectHandle contents = QPDFObjectHandle::newStream(&doc->pdf());
    contents.replaceStreamData(std::make_shared<UnreadableData>(), QPDFObjectHandle::newNull(),
                               QPDFObjectHandle::newNull());
    doc->page(2).replaceKey("/Contents", contents);
    PageCopier copier(*doc);
    const auto failure = [&](const std::vector<int>& pages, const QString& name) {
        try {
            copier.copy(pages, Destination::check(path(name)));
        } catch (const PdfError& e) {
            if (QFileInfo::exists(path(name)))
                return QStringLiteral("a file was left");
            if (e.kind() != PdfError::Kind::Damaged || e.file() != source ||
                QString::fromUtf8(e.what()).contains(QLatin1String("own words")))
                return QStringLiteral("wrong error: %1").arg(QString::fromUtf8(e.what()));
            return e.reason();
        }
        return QStringLiteral("copied");
    };
    QCOMPARE(failure({2}, QStringLiteral("2.pdf")),
             QStringLiteral("page 2 is damaged and cannot be copied"));
    QCOMPARE(failure({1, 2}, QStringLiteral("both.pdf")),
             QStringLiteral("the pages cannot be copied: one of them is damaged"));
    QCOMPARE(failure({1, 3}, QStringLiteral("others.pdf")), QStringLiteral("copied"));
    QCOMPARE(failure({3}, QStringLiteral("3.pdf")), QStringLiteral("copied"));
    QVERIFY(onlyPageContent(path(QStringLiteral("3.pdf"))).contains(QStringLiteral("(3) Tj")));
}

// Pages of a run are named in the caller's order, at the name it gives; the
// rest, written ahead or dropped, leave nothing when the run goes, in the
// hidden named files as in unnamed ones.
void tst_engine_units::pageRunLeavesNothingUnnamed_data() {
    QTest::addColumn<AtomicFile::Naming>("naming");
    QTest::newRow("unnamed files") << AtomicFile::Naming::Unnamed;
    QTest::newRow("hidden named files") << AtomicFile::Naming::Named;
}

void tst_engine_units::pageRunLeavesNothingUnnamed() {
    QFETCH(AtomicFile::Naming, naming);
    const QString source = path(QStringLiteral("Shared.pdf"));
    fixtures::writeSharedResources(source, 8);
    const QString folder = path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const auto page = [&](int n) {
        return folder + QStringLiteral("/%1.pdf").arg(n);
    };
    {
        const auto parsed = LoadedDocument::open(source, QString());
        PageRunOptions options;
        options.workers = 3;
        options.naming = naming;
        const auto run = engine::makePageRun(parsed->source(), options);
        QCOMPARE(run->workers(), 3);
        for (int n = 1; n <= 8; ++n)
            run->ask(n, page(n));
        QCOMPARE(run->pending(), 8);
        nameWhenWritten(*run, 2, page(2));
        // Named elsewhere than asked: at the name the caller gives at its turn.
        nameWhenWritten(*run, 1, folder + QStringLiteral("/first.pdf"));
        run->discard(5);
        QVERIFY(!run->isAsked(5));
        QCOMPARE(run->pending(), 5);
        // The others are written meanwhile, and wait unnamed.
        QVERIFY(waitForPagesAhead(folder, 5));
        QCOMPARE(filesIn(folder).filter(QRegularExpression(QStringLiteral("^[^.]"))),
                 QStringList({QStringLiteral("2.pdf"), QStringLiteral("first.pdf")}));
    }
    QCOMPARE(filesIn(folder), QStringList({QStringLiteral("2.pdf"), QStringLiteral("first.pdf")}));
    QCOMPARE(unnamedFilesIn(folder).open, 0);
    QVERIFY(
        onlyPageContent(folder + QStringLiteral("/first.pdf")).contains(QStringLiteral("(1) Tj")));
    QVERIFY(onlyPageContent(folder + QStringLiteral("/2.pdf")).contains(QStringLiteral("(2) Tj")));
}

// What stops a page is thrown at its turn, as PdfError naming the document
// or the destination; a page not asked for is written when named; a run of
// a file no parse holds works out its pages for itself.
void tst_engine_units::pageRunFailsAtTheTurn() {
    const QString source = path(QStringLiteral("Report.pdf"));
    fixtures::writeNumberedPages(source, 3);
    // A run of a file that no parse holds: its first worker reads it.
    LoadedDocument::Source unread;
    unread.path = unread.given = source;
    const auto run = engine::makePageRun(unread, PageRunOptions());
    run->ask(7, path(QStringLiteral("7.pdf")));
    try {
        nameWhenWritten(*run, 7, path(QStringLiteral("7.pdf")));
        QFAIL("page 7 of 3 was named");
    } catch (const PdfError& e) {
        QCOMPARE(e.kind(), PdfError::Kind::OutOfRange);
        QCOMPARE(e.file(), source);
    }
    QCOMPARE(run->pending(), 0);
    QVERIFY(QDir().mkpath(path(QStringLiteral("folder.pdf"))));
    try {
        nameWhenWritten(*run, 2, path(QStringLiteral("folder.pdf")));
        QFAIL("a page was named over a folder");
    } catch (const PdfError& e) {
        QCOMPARE(e.kind(), PdfError::Kind::WriteFailed);
        QCOMPARE(e.file(), path(QStringLiteral("folder.pdf")));
    }
    nameWhenWritten(*run, 3, path(QStringLiteral("3.pdf")));
    QVERIFY2(onlyPageContent(path(QStringLiteral("3.pdf"))).contains(QStringLiteral("(3) Tj")),
             qPrintable(onlyPageContent(path(QStringLiteral("3.pdf")))));
    QVERIFY(run->finish(std::chrono::seconds(60)));
    QCOMPARE(filesIn(tmp->path()),
             QStringList({QStringLiteral("3.pdf"), QStringLiteral("Report.pdf")}));
}

// A worker reads the document anew every so many pages: each of a long run's
// pages is still the page, with what it inherits from the page tree and its
// resources pruned, as a copy from the parse that lists every page.
void tst_engine_units::pageRunWorkersReadTheirPagesAnew() {
    const QString source = path(QStringLiteral("Inherited.pdf"));
    const int pages = 230;
    fixtures::writeInheritedAttributes(source, pages);
    const QString folder = path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const auto parsed = LoadedDocument::open(source, QString());
    PageCopier whole(*parsed);
    const auto run = engine::makePageRun(parsed->source(), PageRunOptions());
    for (int n = 1; n <= pages; ++n)
        run->ask(n, folder + QStringLiteral("/%1.pdf").arg(n));
    for (int n = 1; n <= pages; ++n) {
        const QString name = folder + QStringLiteral("/%1.pdf").arg(n);
        nameWhenWritten(*run, n, name);
        if (n % 50 != 1 && n != pages && n != 101)
            continue;
        const QString wholeCopy = path(QStringLiteral("whole-%1.pdf").arg(n));
        whole.copy({n}, Destination::check(wholeCopy));
        QCOMPARE(pageSummary(name), pageSummary(wholeCopy));
    }
}

// Files of several pages on the workers, known by their keys, a page in two
// of them: each the same file, its outline entries included, as a copy of
// those pages from the parse that lists every page.
void tst_engine_units::pageRunWritesFilesOfSeveralPages() {
    const QString source = path(QStringLiteral("Chapters.pdf"));
    fixtures::writeChapters(source);
    const QString folder = path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const auto parsed = LoadedDocument::open(source, QString());
    PageCopier whole(*parsed);
    PageRunOptions options;
    options.workers = 3;
    auto run = engine::makePageRun(parsed->source(), options);
    const std::vector<std::vector<int>> files{{1, 2, 3}, {3, 4, 5}, {6, 7, 8, 9, 10, 11, 12}, {2}};
    const auto file = [&](size_t key) {
        return folder + QStringLiteral("/%1.pdf").arg(key);
    };
    for (size_t i = 0; i < files.size(); ++i)
        run->askPages(int(i + 1), files[i], file(i + 1));
    QVERIFY(run->isAsked(2));
    for (size_t i = files.size(); i >= 1; --i)
        nameWhenWritten(*run, int(i), file(i));
    // A file of one page that keeps its entries, when asked.
    run->askPages(5, {4}, file(5), true);
    nameWhenWritten(*run, 5, file(5));
    QCOMPARE(run->pending(), 0);
    QVERIFY(run->finish(std::chrono::seconds(60)));
    run.reset();
    for (size_t i = 0; i < files.size(); ++i) {
        const QString wholeCopy = path(QStringLiteral("whole-%1.pdf").arg(i + 1));
        whole.copy(files[i], Destination::check(wholeCopy));
        QCOMPARE(fileSummary(file(i + 1)), fileSummary(wholeCopy));
    }
    // The outline entries of each file's pages, nested as in the source; a
    // file of one page has none unless asked.
    const auto outline = [&](size_t key) {
        return fileSummary(file(key)).section(u'\n', -1);
    };
    QCOMPARE(outline(1), QStringLiteral("(Preface ()Part One (Chapter 1 ()))"));
    QCOMPARE(outline(4), QStringLiteral("()"));
    QCOMPARE(outline(5), QStringLiteral("(Part One (Chapter 1 (Section 1.1 ())))"));
}

// A file replaced while its pages are written ahead: every page named from
// then on is the new file's, whatever was written from the old one.
void tst_engine_units::pageRunStartsAgainFromAChangedFile() {
    const QString source = path(QStringLiteral("Report.pdf"));
    fixtures::writeNumberedPages(source, 6);
    const QString folder = path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const auto page = [&](int n) {
        return folder + QStringLiteral("/%1.pdf").arg(n);
    };
    const auto parsed = LoadedDocument::open(source, QString());
    PageRunOptions options;
    options.workers = 2;
    const auto run = engine::makePageRun(parsed->source(), options);
    for (int n = 1; n <= 6; ++n)
        run->ask(n, page(n));
    nameWhenWritten(*run, 1, page(1));
    // Pages of the old file written ahead: they must not be named.
    QVERIFY(waitForPagesAhead(folder, 2));
    const QString incoming = path(QStringLiteral("incoming.pdf"));
    fixtures::writeSelfContained(incoming, 6);
    QVERIFY(::rename(QFile::encodeName(incoming).constData(),
                     QFile::encodeName(source).constData()) == 0);
    for (int n = 2; n <= 6; ++n)
        nameWhenWritten(*run, n, page(n));
    QVERIFY(onlyPageContent(page(1)).contains(QStringLiteral("(1) Tj")));
    for (int n = 2; n <= 6; ++n)
        QVERIFY2(onlyPageContent(page(n)).contains(QStringLiteral("Self-contained page")),
                 qPrintable(QString::number(n)));
    QCOMPARE(run->pending(), 0);
}

// A disk that fills with pages written ahead: they are dropped, and the run
// goes on one page at a time to the first page that does not fit, which
// fails at its turn; every page before it is named, nothing else is left.
// The disk is the file writer's simulated one, which holds exactly the first
// six pages and half the seventh.
void tst_engine_units::pageRunGoesOnePageAtATimeOnAFullDisk_data() {
    QTest::addColumn<AtomicFile::Naming>("naming");
    QTest::addColumn<int>("workers");
    QTest::newRow("unnamed files, 4 workers") << AtomicFile::Naming::Unnamed << 4;
    QTest::newRow("hidden named files, 4 workers") << AtomicFile::Naming::Named << 4;
    QTest::newRow("unnamed files, 1 worker") << AtomicFile::Naming::Unnamed << 1;
}

void tst_engine_units::pageRunGoesOnePageAtATimeOnAFullDisk() {
    QFETCH(AtomicFile::Naming, naming);
    QFETCH(int, workers);
    const QString source = path(QStringLiteral("Scan.pdf"));
    const int pages = 40;
    fixtures::writeSelfContained(source, pages);
    const QString folder = path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const auto page = [&](int n) {
        return folder + QStringLiteral("/Scan%1.pdf").arg(n);
    };
    const auto parsed = LoadedDocument::open(source, QString());
    // What each page takes.
    std::vector<qint64> sizes{0};
    {
        PageCopier copier(*parsed);
        for (int n = 1; n <= 7; ++n) {
            const QString scratch = path(QStringLiteral("size.pdf"));
            copier.copy({n}, Destination::check(scratch));
            sizes.push_back(QFileInfo(scratch).size());
            QFile::remove(scratch);
        }
    }
    qint64 free = sizes[7] / 2;
    for (int n = 1; n <= 6; ++n)
        free += sizes[n];
    AtomicFile::simulateFreeSpace(free);
    const auto unlimited = qScopeGuard([] { AtomicFile::simulateFreeSpace(-1); });

    PageRunOptions options;
    options.workers = workers;
    options.naming = naming;
    const auto run = engine::makePageRun(parsed->source(), options);
    // As a window asks: far more ahead than the disk holds.
    for (int n = 1; n <= pages; ++n)
        run->ask(n, page(n));
    int named = 0;
    try {
        for (int n = 1; n <= pages; ++n) {
            nameWhenWritten(*run, n, page(n));
            named = n;
            // Asked again as the window does, within its limit.
            run->ask(std::min(pages, n + 20), page(std::min(pages, n + 20)));
        }
        QFAIL("every page fitted");
    } catch (const PdfError& e) {
        QCOMPARE(named, 6);
        QCOMPARE(e.kind(), PdfError::Kind::NoSpace);
        QCOMPARE(e.file(), page(7));
    }
    QVERIFY(run->finish(std::chrono::seconds(60)));
    QStringList expected;
    for (int n = 1; n <= 6; ++n)
        expected << QStringLiteral("Scan%1.pdf").arg(n);
    QCOMPARE(filesIn(folder), expected);
    QCOMPARE(unnamedFilesIn(folder).open, 0);
    for (int n = 1; n <= 6; ++n)
        QCOMPARE(QFileInfo(page(n)).size(), sizes[size_t(n)]);
}

Q_DECLARE_METATYPE(proto::Message)

namespace {

proto::Message openMessage(const QString& path, const QByteArray& password) {
    proto::Message m;
    m.type = proto::Type::Open;
    m.path = path;
    m.password = password;
    return m;
}

proto::Message renderMessage(int page) {
    proto::Message m;
    m.type = proto::Type::Render;
    m.page = page;
    m.dpi = 72;
    m.longestSide = 2000;
    return m;
}

} // namespace

// Each message comes out as it went in, and only once it is whole; a length
// or a type that no message has is a broken peer.
void tst_engine_units::rendererMessages_data() {
    QTest::addColumn<proto::Message>("message");
    QTest::newRow("open") << openMessage(QStringLiteral("/tmp/\u00e9t\u00e9 r\u00e9sum\u00e9.pdf"),
                                         QByteArray("p\0ss", 4));
    QTest::newRow("render") << renderMessage(7);
    proto::Message opened;
    opened.type = proto::Type::Opened;
    opened.status = proto::Status::WrongPassword;
    opened.pageCount = 12;
    QTest::newRow("opened") << opened;
    proto::Message drawn;
    drawn.type = proto::Type::Drawn;
    drawn.jpeg = QByteArray(70000, '\xd8');
    QTest::newRow("drawn") << drawn;
}

void tst_engine_units::rendererMessages() {
    QFETCH(proto::Message, message);
    const QByteArray wire = proto::encode(message) + proto::encode(renderMessage(1));
    const qsizetype first = proto::encode(message).size();
    QByteArray buffer;
    proto::Message out;
    bool broken = false;
    for (qsizetype i = 0; i < first; ++i) {
        buffer.append(wire.at(i));
        QCOMPARE(proto::takeMessage(buffer, out, broken), i == first - 1);
        QVERIFY(!broken);
    }
    QCOMPARE(int(out.type), int(message.type));
    QCOMPARE(out.path, message.path);
    QCOMPARE(out.password, message.password);
    QCOMPARE(out.page, message.page);
    QCOMPARE(out.dpi, message.dpi);
    QCOMPARE(out.longestSide, message.longestSide);
    QCOMPARE(int(out.status), int(message.status));
    QCOMPARE(out.pageCount, message.pageCount);
    QCOMPARE(out.jpeg, message.jpeg);
    QVERIFY(buffer.isEmpty());

    // Not a message: no length, too long a length, a type none has.
    for (const QByteArray& bad : {QByteArray(4, '\0'), QByteArray("\xff\xff\xff\xff", 4) + "x",
                                  QByteArray("\x01\0\0\0\x09", 5)}) {
        QByteArray rest = bad;
        QVERIFY(!proto::takeMessage(rest, out, broken));
        QVERIFY(broken);
    }
}

// The program the engine starts, driven over its input as the engine drives
// it: it opens the document (or says why not), draws pages as JPEG bytes,
// and ends cleanly (the sanitizer build checks it for leaks then) when its
// input ends. Started by hand, without a socket, it only says what it is.
void tst_engine_units::rendererProgramOnItsOwn() {
    const QString program = engine::renderHelperProgram();
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
    QProcess byHand;
    byHand.start(program, {});
    QVERIFY(byHand.waitForFinished(30000));
    QCOMPARE(byHand.exitCode(), 64);
    QVERIFY(byHand.readAllStandardError().contains("Brambleton Pagelift"));

    const QString document = path(QStringLiteral("Locked.pdf"));
    fixtures::writeEncrypted(document, 3, QStringLiteral("secret"), QStringLiteral("owner"));
    int ends[2];
    QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0);
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const int theirs = ends[1];
    helper.setChildProcessModifier([theirs] { ::dup2(theirs, STDIN_FILENO); });
    helper.start(program, {});
    QVERIFY(helper.waitForStarted());
    ::close(ends[1]);
    const int ours = ends[0];
    QByteArray input;
    const auto ask = [&](const proto::Message& request) {
        const QByteArray bytes = proto::encode(request);
        if (::write(ours, bytes.constData(), size_t(bytes.size())) != bytes.size())
            return proto::Message();
        proto::Message reply;
        bool broken = false;
        char chunk[65536];
        while (!proto::takeMessage(input, reply, broken) && !broken) {
            const ssize_t n = ::read(ours, chunk, sizeof chunk);
            if (n <= 0)
                break;
            input.append(chunk, n);
        }
        return reply;
    };

    // A wrong password leaves it without a document; the right one opens it.
    proto::Message reply = ask(openMessage(document, "wrong"));
    QCOMPARE(int(reply.type), int(proto::Type::Opened));
    QCOMPARE(int(reply.status), int(proto::Status::WrongPassword));
    reply = ask(renderMessage(1));
    QCOMPARE(int(reply.type), int(proto::Type::Drawn));
    QCOMPARE(int(reply.status), int(proto::Status::NoDocument));
    reply = ask(openMessage(document, "secret"));
    QCOMPARE(int(reply.status), int(proto::Status::Ok));
    QCOMPARE(reply.pageCount, 3);
    reply = ask(renderMessage(2));
    QCOMPARE(int(reply.status), int(proto::Status::Ok));
    QBuffer jpeg(&reply.jpeg);
    QCOMPARE(QImageReader(&jpeg, "JPEG").size(), QSize(792, 612));
    reply = ask(renderMessage(4));
    QCOMPARE(int(reply.type), int(proto::Type::Drawn));
    QCOMPARE(int(reply.status), int(proto::Status::NoPage));

    ::close(ours);
    QVERIFY(helper.waitForFinished(30000));
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper.exitCode(), 0);
}

// Kept ready, a renderer without a document waits for the next one: the
// next document's engine takes it (no program to start) and another is
// started for the one after; the one taken ends with its engine.
void tst_engine_units::rendererKeptReady() {
    const QList<qint64> before = renderHelpers();
    QCOMPARE(before, QList<qint64>());
    PdfEngine::keepRendererReady();
    const QList<qint64> kept = renderHelpers();
    QCOMPARE(kept.size(), 1);

    const QString document = path(QStringLiteral("Numbered.pdf"));
    fixtures::writeNumberedPages(document, 3);
    QList<qint64> next;
    {
        PdfEngine engine;
        engine.OpenDocument(document, QString());
        const QList<qint64> now = renderHelpers();
        QCOMPARE(now.size(), 2);
        QVERIFY(now.contains(kept.first()));
        engine.RenderPage(36, 3, PdfEngine::FormatJpeg, path(QStringLiteral("3.jpg")));
        QCOMPARE(QImageReader(path(QStringLiteral("3.jpg"))).size(), QSize(306, 396));
        next = now;
        next.removeOne(kept.first());
    }
    QCOMPARE(renderHelpers(), next);
}

// A renderer that ends under a render (a crash of Poppler, a kill from
// outside) is counted, apart from the render's ordinary failure; one that is
// ended for passing the deadline, or that ended while nothing was drawn, is
// not.
void tst_engine_units::renderersEndedUnderARenderAreCounted_data() {
    QTest::addColumn<int>("signal");   // sent to the renderer, 0 for none
    QTest::addColumn<bool>("drawing"); // sent while it draws, else before the render
    QTest::addColumn<int>("counted");
    QTest::newRow("crashed while drawing") << int(SIGABRT) << true << 1;
    QTest::newRow("killed while drawing") << int(SIGKILL) << true << 1;
    QTest::newRow("killed while waiting") << int(SIGKILL) << false << 0;
    QTest::newRow("past the deadline") << 0 << true << 0;
}

void tst_engine_units::renderersEndedUnderARenderAreCounted() {
    QFETCH(int, signal);
    QFETCH(bool, drawing);
    QFETCH(int, counted);
    const QString slow = path(QStringLiteral("Slow.pdf"));
    fixtures::writeSlowFirstPage(slow, 1000000, 2);
    PdfEngine engine;
    engine.setRenderTimeout(signal == 0 ? 300 : 60000);
    engine.OpenDocument(slow, QString());
    // The engine's renderer is the one that has the document open (another
    // may be kept ready for the next document).
    const QString document = QFileInfo(slow).canonicalFilePath();
    qint64 helper = 0;
    QVERIFY(QTest::qWaitFor([&] {
        for (qint64 pid : renderHelpers()) {
            const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
            for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System))
                if (QFileInfo(fds + u'/' + fd).symLinkTarget() == document)
                    helper = pid;
        }
        return helper != 0;
    }));
    if (!drawing && signal != 0) {
        QCOMPARE(::kill(pid_t(helper), signal), 0);
        QVERIFY(QTest::qWaitFor([&] { return procFile(helper, "stat").contains(") Z "); }));
    }
    const int ended = engine::helpersEndedWhileDrawing();
    QString failure;
    QElapsedTimer waited;
    waited.start();
    bool sent = false;
    try {
        // Sent from the render's own wait, well into the drawing of the slow page.
        engine.RenderPage(36, drawing ? 1 : 2, 1, path(QStringLiteral("page.jpg")), [&] {
            if (drawing && signal != 0 && !sent && waited.elapsed() >= 200)
                sent = ::kill(pid_t(helper), signal) == 0;
            return true;
        });
    } catch (const PdfError& e) {
        failure = QString::fromUtf8(e.what());
    }
    QCOMPARE(engine::helpersEndedWhileDrawing() - ended, counted);
    if (drawing)
        QVERIFY2(!failure.isEmpty(), "the render did not fail");
    else
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// A page drawn ahead is drawn on the worker thread, written whole to its
// path, owner-only, and its done says so there; the caller's thread goes on.
// A worker's parse keeps whatever its pages resolve. Over a long run of
// pages that each draw with big fonts they share and bring many objects of
// their own (the parse of all 240 grows by some 60 MB), the worker starts its
// parse again once it has grown past its bound, and the heap in use stays
// within 24 MB of what it was before the run: three times the least bound,
// with the page in hand and the fonts got back after each new parse.
void tst_engine_units::pageRunWorkerMemoryStaysBounded() {
    if (!engine::heap::processBytesInUse())
        QSKIP("this heap (a sanitizer's) does not say what it holds");
    constexpr int kPages = 240;
    constexpr qint64 kBound = 24 << 20;
    const QString source = path(QStringLiteral("BigFonts.pdf"));
    fixtures::writeSharedBigFonts(source, kPages);
    const QString folder = path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    LoadedDocument::Source from = LoadedDocument::open(source, QString())->source();
    engine::heap::returnFreeMemory();
    const qint64 before = qint64(*engine::heap::processBytesInUse());
    qint64 most = 0;
    {
        PageRunOptions options;
        options.workers = 1;
        const auto run = engine::makePageRun(from, options);
        int asked = 0;
        for (int n = 1; n <= kPages; ++n) {
            while (asked < kPages && run->pending() < run->aheadLimit()) {
                ++asked;
                run->ask(asked, folder + QStringLiteral("/%1.pdf").arg(asked));
            }
            nameWhenWritten(*run, n, folder + QStringLiteral("/%1.pdf").arg(n));
            most = std::max(most, qint64(*engine::heap::processBytesInUse()) - before);
        }
        QCOMPARE(run->startedWorkers(), 1);
    }
    QCOMPARE(filesIn(folder).size(), kPages);
    QVERIFY(onlyPageContent(folder + QStringLiteral("/%1.pdf").arg(kPages))
                .contains(QStringLiteral("(%1) Tj").arg(kPages)));
    QVERIFY2(most < kBound, qPrintable(QStringLiteral("the run held %1 MB more than before it")
                                           .arg(double(most) / (1 << 20), 0, 'f', 1)));
}

// How many workers a run starts once its first worker has measured its
// first pages: never more than it may use, nor than its memory budget holds
// (at least one); by cost, few for a short document of cheap pages and all
// of them for a long one.
void tst_engine_units::workersForCostAndBudget_data() {
    QTest::addColumn<int>("workers");
    QTest::addColumn<bool>("byCost");
    QTest::addColumn<qint64>("budgetMB");
    QTest::addColumn<qint64>("workerMB");  // -1: the heap cannot say
    QTest::addColumn<double>("startMs");   // the first worker's parse and first page
    QTest::addColumn<double>("perPageMs"); // each page after it
    QTest::addColumn<int>("pagesLeft");
    QTest::addColumn<int>("expected");
    QTest::newRow("no budget, not by cost") << 8 << false << 0LL << 12LL << 10.0 << 1.0 << 100 << 8;
    QTest::newRow("a budget of three workers")
        << 8 << false << 36LL << 12LL << 10.0 << 1.0 << 10000 << 3;
    QTest::newRow("a budget below one worker")
        << 8 << false << 5LL << 12LL << 10.0 << 1.0 << 10000 << 1;
    QTest::newRow("worker's memory unknown")
        << 8 << false << 5LL << -1LL << 10.0 << 1.0 << 10000 << 8;
    QTest::newRow("cheap and few pages") << 15 << true << 0LL << 12LL << 10.0 << 1.0 << 250 << 5;
    QTest::newRow("a single page left") << 15 << true << 0LL << 12LL << 10.0 << 1.0 << 1 << 1;
    QTest::newRow("nothing left") << 15 << true << 0LL << 12LL << 10.0 << 1.0 << 0 << 1;
    QTest::newRow("a long document") << 15 << true << 0LL << 12LL << 10.0 << 2.0 << 10000 << 15;
    QTest::newRow("long, within the budget")
        << 15 << true << 120LL << 12LL << 10.0 << 2.0 << 10000 << 10;
    QTest::newRow("by cost, no more than told")
        << 2 << true << 0LL << 12LL << 1.0 << 9.0 << 10000 << 2;
}

void tst_engine_units::workersForCostAndBudget() {
    QFETCH(int, workers);
    QFETCH(bool, byCost);
    QFETCH(qint64, budgetMB);
    QFETCH(qint64, workerMB);
    QFETCH(double, startMs);
    QFETCH(double, perPageMs);
    QFETCH(int, pagesLeft);
    QFETCH(int, expected);
    PageRunOptions options;
    options.workers = workers;
    options.byCost = byCost;
    options.memoryBudget = budgetMB << 20;
    engine::WorkerCost cost;
    cost.start = std::chrono::duration<double, std::milli>(startMs);
    cost.perPage = std::chrono::duration<double, std::milli>(perPageMs);
    cost.pagesLeft = pagesLeft;
    cost.bytes = workerMB < 0 ? -1 : workerMB << 20;
    QCOMPARE(engine::workersFor(cost, options), expected);
}

// A run on a budget smaller than one worker starts one, however many it may
// use and however many pages wait; without a budget it starts more, as pages
// wait for them. The files are the same.
void tst_engine_units::pageRunStartsNoMoreWorkersThanTheBudgetHolds_data() {
    QTest::addColumn<qint64>("budget");
    QTest::addColumn<bool>("one");
    QTest::newRow("a budget of one byte") << qint64(1) << true;
    QTest::newRow("a budget of 1 MB") << qint64(1 << 20) << true;
    QTest::newRow("no budget") << qint64(0) << false;
}

void tst_engine_units::pageRunStartsNoMoreWorkersThanTheBudgetHolds() {
    QFETCH(qint64, budget);
    QFETCH(bool, one);
    constexpr int kPages = 48;
    const QString source = path(QStringLiteral("Report.pdf"));
    fixtures::writeSharedResources(source, kPages);
    const QString folder = path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const auto parsed = LoadedDocument::open(source, QString());
    PageRunOptions options;
    options.workers = 6;
    options.memoryBudget = budget;
    const auto run = engine::makePageRun(parsed->source(), options);
    for (int n = 1; n <= kPages; ++n)
        run->ask(n, folder + QStringLiteral("/%1.pdf").arg(n));
    for (int n = 1; n <= kPages; ++n) {
        nameWhenWritten(*run, n, folder + QStringLiteral("/%1.pdf").arg(n));
        QVERIFY(run->startedWorkers() <= (one ? 1 : 6));
    }
    if (!one)
        QVERIFY(run->startedWorkers() > 1);
    QCOMPARE(filesIn(folder).size(), kPages);
    QVERIFY(onlyPageContent(folder + QStringLiteral("/%1.pdf").arg(kPages))
                .contains(QStringLiteral("(%1) Tj").arg(kPages)));
}

void tst_engine_units::renderAheadDrawsOffTheCallersThread() {
    auto shared = std::make_shared<GatedRenderer::Shared>();
    Answers answers;
    {
        engine::RenderAhead ahead([shared] { return std::make_unique<GatedRenderer>(shared); });
        engine::RenderAhead::Request request;
        request.source.shown = QStringLiteral("Report.pdf");
        request.page = 7;
        request.path = path(QStringLiteral("7.jpg"));
        ahead.draw(request, answers.forPage(7));
        QVERIFY(QTest::qWaitFor([&] {
            std::lock_guard<std::mutex> lock(shared->mutex);
            return shared->started.contains(7);
        }));
        // Under way, and the caller is not held: nothing is there yet.
        QTest::qWait(20);
        QCOMPARE(answers.now(), (QList<QPair<int, bool>>{}));
        QVERIFY(!QFileInfo::exists(request.path));
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->passable << 7;
        }
        QVERIFY(QTest::qWaitFor([&] { return !answers.now().isEmpty(); }));
        QCOMPARE(answers.now(), (QList<QPair<int, bool>>{{7, true}}));
        QCOMPARE(readBytes(request.path), QByteArray("7"));
        QCOMPARE(modeOf(request.path), 0600);
        std::lock_guard<std::mutex> lock(shared->mutex);
        QVERIFY(shared->thread != std::this_thread::get_id());
        QCOMPARE(answers.threads.front(), shared->thread);
    }
}

// A new request stops the one under way and replaces one that waits; stop()
// ends both; every request hears once; release() reaches the renderer.
void tst_engine_units::renderAheadStopsAndDrops() {
    auto shared = std::make_shared<GatedRenderer::Shared>();
    Answers answers;
    engine::RenderAhead ahead([shared] { return std::make_unique<GatedRenderer>(shared); });
    const auto request = [this](int page) {
        engine::RenderAhead::Request r;
        r.page = page;
        r.path = path(QStringLiteral("%1.jpg").arg(page));
        return r;
    };
    const auto started = [&](int page) {
        return QTest::qWaitFor([&] {
            std::lock_guard<std::mutex> lock(shared->mutex);
            return shared->started.contains(page);
        });
    };
    ahead.draw(request(1), answers.forPage(1));
    QVERIFY(started(1));
    // 2 is stopped by 3 before or while it is drawn; 3 by stop().
    ahead.draw(request(2), answers.forPage(2));
    ahead.draw(request(3), answers.forPage(3));
    QVERIFY(started(3));
    ahead.stop();
    QVERIFY(QTest::qWaitFor([&] { return answers.now().size() == 3; }));
    QTest::qWait(20); // nobody hears twice
    const QList<QPair<int, bool>> said = answers.now();
    QCOMPARE(said.size(), 3);
    for (int page : {1, 2, 3})
        QVERIFY2(said.contains(qMakePair(page, false)), qPrintable(QString::number(page)));
    QCOMPARE(filesIn(tmp->path()), QStringList());

    // Usable again after a stop; release() lets the renderer go of its document.
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->passable << 4;
    }
    ahead.draw(request(4), answers.forPage(4));
    QVERIFY(QTest::qWaitFor([&] { return answers.now().size() == 4; }));
    QCOMPARE(answers.now().last(), qMakePair(4, true));
    ahead.release();
    QVERIFY(QTest::qWaitFor([&] {
        std::lock_guard<std::mutex> lock(shared->mutex);
        return shared->releases == 1;
    }));
}

// Destroyed while a page is drawn and another waits: both hear, and the
// destructor returns (the worker stops its drawing and ends).
void tst_engine_units::renderAheadEndsWithADrawingUnderWay() {
    auto shared = std::make_shared<GatedRenderer::Shared>();
    Answers answers;
    {
        engine::RenderAhead ahead([shared] { return std::make_unique<GatedRenderer>(shared); });
        engine::RenderAhead::Request r;
        r.page = 1;
        r.path = path(QStringLiteral("1.jpg"));
        ahead.draw(r, answers.forPage(1));
        QVERIFY(QTest::qWaitFor([&] {
            std::lock_guard<std::mutex> lock(shared->mutex);
            return shared->started.contains(1);
        }));
    }
    QCOMPARE(answers.now(), (QList<QPair<int, bool>>{{1, false}}));
    QCOMPARE(filesIn(tmp->path()), QStringList());
}

QTEST_GUILESS_MAIN(tst_engine_units)
#include "tst_engine_units.moc"
