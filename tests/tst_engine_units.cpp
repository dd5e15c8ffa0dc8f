// The engine's units on their own, where the public operations cannot reach
// a path: the named temporary file that serves where unnamed ones cannot be
// linked in, the file stamp that decides whether a parse still stands for its
// file, parses and page copies made without a PdfEngine, one per thread, and
// the run of one-page copies on worker threads with either kind of file.

#include "AtomicFile.h"
#include "FileStamp.h"
#include "LoadedDocument.h"
#include "PageCopy.h"
#include "PageRun.h"

#include "PdfEngine.h"
#include "PdfFixtures.h"
#include "TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using engine::AtomicFile;
using engine::Destination;
using engine::FileAccess;
using engine::FileStamp;
using engine::LoadedDocument;
using engine::PageCopier;
using engine::PageRunOptions;

Q_DECLARE_METATYPE(AtomicFile::Naming)
Q_DECLARE_METATYPE(FileAccess)

namespace {

int modeOf(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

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

// Names page of run at destination, waiting for it; throws what name() throws.
void nameWhenWritten(PageRun& run, int page, const QString& destination) {
    const QDeadlineTimer deadline(60000);
    while (!run.name(page, destination, std::chrono::milliseconds(20)))
        if (deadline.hasExpired())
            throw std::runtime_error("page not written within a minute");
}

// The hidden files in folder that stand in for unnamed ones.
QStringList hiddenIn(const QString& folder) {
    return filesIn(folder).filter(QRegularExpression(QStringLiteral("^\\.")));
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
    void fileStamp_data();
    void fileStamp();
    void documentsAndCopiesOnePerThread();
    void pageRunLeavesNothingUnnamed_data();
    void pageRunLeavesNothingUnnamed();
    void pageRunFailsAtTheTurn();
    void pageRunStartsAgainFromAChangedFile();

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

    const Destination dest = Destination::check(destination);
    {
        AtomicFile file(dest, access, naming);
        if (naming == AtomicFile::Naming::Named)
            QVERIFY(!file.isUnnamed());
        file.write("first ", 6);
        const QByteArray large(200000, 'y'); // more than the buffer holds
        file.write(large.constData(), size_t(large.size()));
        // Not there until committed: what was there before still is.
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
        const QDeadlineTimer deadline(60000);
        while ((naming == AtomicFile::Naming::Named ? int(hiddenIn(folder).size())
                                                    : unnamedFilesIn(folder).written) < 5 &&
               !deadline.hasExpired())
            QThread::msleep(2);
        QVERIFY(!deadline.hasExpired());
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
// or the destination; a page not asked for is written when named.
void tst_engine_units::pageRunFailsAtTheTurn() {
    const QString source = path(QStringLiteral("Report.pdf"));
    fixtures::writeNumberedPages(source, 3);
    const auto parsed = LoadedDocument::open(source, QString());
    const auto run = engine::makePageRun(parsed->source(), PageRunOptions());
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

QTEST_GUILESS_MAIN(tst_engine_units)
#include "tst_engine_units.moc"
