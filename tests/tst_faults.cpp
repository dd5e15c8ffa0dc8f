// Faults of the world around a run or a preview: a destination that is a file,
// folders and the source removed or replaced while pages are written, a full
// disk, the window closed mid-run, an unusable temporary folder, and links
// planted where a run writes. After each: at most one clear message, the
// window usable, every written PDF whole, no temporary file left, and nothing
// outside the run's own files changed.

#include "frmStep1.h"

#include "HandWrittenPdf.h"
#include "PdfEngine.h"
#include "PdfFixtures.h"
#include "ScriptedServices.h"
#include "TestFiles.h"
#include "WindowProbe.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef PAGELIFT_CORPUS_DIR
#define PAGELIFT_CORPUS_DIR ""
#endif

namespace {

const QString kGenerating = QStringLiteral("...Generating Page Preview...");
const QByteArray kVictim = "a file that no run may change\n";

// Three pages; page 2 carries an image of random (incompressible) bytes, so
// that its one-page copy is far larger than the copies of pages 1 and 3.
QByteArray smallBigSmall() {
    QByteArray noise(300 * 1024, 0);
    QRandomGenerator random(7);
    for (char& c : noise)
        c = char(random.generate());
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents ";
    return buildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                     "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>", page + "6 0 R >>",
                     page + "7 0 R /Resources << /XObject << /Im 8 0 R >> >> >>", page + "6 0 R >>",
                     pdfStream("0 0 1 rg 100 100 200 200 re f"),
                     pdfStream("q 400 0 0 400 100 100 cm /Im Do Q"),
                     pdfStream(noise.left(320 * 320 * 3),
                               "/Type /XObject /Subtype /Image /Width 320 /Height 320 "
                               "/ColorSpace /DeviceRGB /BitsPerComponent 8")});
}

// pages pages, each showing an image of its own of about bytes random
// (incompressible) bytes, the first one of firstBytes: one-page copies of
// much the same size after the first.
QByteArray pagesOfNoise(int pages, int bytes, int firstBytes) {
    QList<QByteArray> bodies{"<< /Type /Catalog /Pages 2 0 R >>"};
    QByteArray kids;
    for (int n = 0; n < pages; ++n)
        kids += QByteArray::number(3 + 3 * n) + " 0 R ";
    bodies << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
    QRandomGenerator random(11);
    for (int n = 0; n < pages; ++n) {
        const int side = int(std::sqrt((n == 0 ? firstBytes : bytes) / 3.0));
        QByteArray noise(side * side * 3, 0);
        for (char& c : noise)
            c = char(random.generate());
        bodies << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                      QByteArray::number(4 + 3 * n) + " 0 R /Resources << /XObject << /Im " +
                      QByteArray::number(5 + 3 * n) + " 0 R >> >> >>"
               << pdfStream("q 400 0 0 400 100 100 cm /Im Do Q")
               << pdfStream(noise, "/Type /XObject /Subtype /Image /Width " +
                                       QByteArray::number(side) + " /Height " +
                                       QByteArray::number(side) +
                                       " /ColorSpace /DeviceRGB /BitsPerComponent 8");
    }
    return buildPdf(bodies);
}

// Every entry under root: content hash for files, target for links.
QMap<QString, QByteArray> snapshot(const QString& root) {
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QByteArray value;
        if (info.isSymLink())
            value = "link:" + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            value = "folder";
        else if (!info.isFile())
            value = "special"; // a named pipe: reading it would wait for a writer
        else
            value = QCryptographicHash::hash(readBytes(path), QCryptographicHash::Sha1).toHex();
        entries.insert(QDir(root).relativeFilePath(path), value);
    }
    return entries;
}

// What changed between two snapshots, except under the allowed folders.
QStringList changes(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after,
                    const QStringList& allowed) {
    QStringList changed;
    const auto isAllowed = [&](const QString& path) {
        for (const QString& prefix : allowed)
            if (path == prefix || path.startsWith(prefix + u'/'))
                return true;
        return false;
    };
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!isAllowed(it.key()) && after.value(it.key()) != it.value())
            changed << it.key();
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!isAllowed(it.key()) && !before.contains(it.key()))
            changed << it.key() + QStringLiteral(" (new)");
    return changed;
}

// Empty when every file in folder is a PDF of one page; else what is wrong.
QString checkOutputFolder(const QString& folder) {
    QStringList wrong;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files) {
        if (file.suffix() != QLatin1String("pdf")) {
            wrong << file.fileName() + QStringLiteral(": left behind");
            continue;
        }
        try {
            PdfEngine engine;
            engine.OpenDocument(file.filePath(), QString());
            if (engine.CountPages() != 1)
                wrong
                    << QStringLiteral("%1: %2 pages").arg(file.fileName()).arg(engine.CountPages());
        } catch (const PdfError& e) {
            wrong << QStringLiteral("%1: %2").arg(file.fileName(), e.what());
        }
    }
    return wrong.join(QStringLiteral("; "));
}

QString messageList(const ScriptedServices& services) {
    QStringList texts;
    for (const auto& m : services.messages)
        texts << m.text;
    return texts.join(QStringLiteral(" | "));
}

// The child process of the full-disk case: a whole run of the window with
// every file it writes limited to limit bytes. Prints the messages shown.
int fullDiskChild(const QString& document, const QString& destination, qint64 limit) {
    ScriptedServices services;
    frmStep1 window(services);
    if (!openAndList(window, document) || !window.CmdProcess->isEnabled()) {
        std::printf("NOT OPENED %s\n", qPrintable(messageList(services)));
        return 3;
    }
    // A write past the limit then fails with EFBIG instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{rlim_t(limit), rlim_t(limit)};
    if (setrlimit(RLIMIT_FSIZE, &small) != 0)
        return 4;
    services.folderAnswers << destination;
    window.OptExtractAll->click();
    window.CmdProcess_Click();
    if (!waitForRun(window)) {
        std::printf("RUN DID NOT END %s\n", qPrintable(messageList(services)));
        return 5;
    }
    for (const auto& m : services.messages)
        std::printf("MESSAGE %d %s\n", int(m.icon),
                    qPrintable(QString(m.text).replace(u'\n', u' ')));
    std::printf("USABLE %d %d\n", int(window.cmdAdd->isEnabled()),
                int(window.CmdProcess->isEnabled()));
    return 0;
}

} // namespace

class tst_faults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hostileIntake_data();
    void hostileIntake();
    void destinationIsAFile_data();
    void destinationIsAFile();
    void documentFolderChangedDuringRun_data();
    void documentFolderChangedDuringRun();
    void sourceChangedDuringRun_data();
    void sourceChangedDuringRun();
    void documentFolderCannotBeMade_data();
    void documentFolderCannotBeMade();
    void diskFillsDuringRun();
    void smallFilesystemFillsDuringRun();
    void smallDiskFillsWithPagesWrittenAhead();
    void hiddenFilesOfKilledRunsAreRemoved();
    void pagesWithDamagedStreamsAreWritten_data();
    void pagesWithDamagedStreamsAreWritten();
    void windowClosedDuringRun();
    void linkAtPageFileName();
    void linkAtRewrittenCopyName();
    void tempFolderUnusableForPreview_data();
    void tempFolderUnusableForPreview();

private:
    // Opens the document in a new window and waits for its rows; false when
    // it did not open.
    bool openWindow(const QString& document);
    // Runs an extraction of all pages into destination and waits for its end
    // (its messages answered); false when it did not end within two minutes.
    bool runAll(const QString& destination);
    // The window can be used again: a new document can be picked, and a run
    // started while a document is open.
    QString usable() const;

    std::unique_ptr<QTemporaryDir> m_sandbox;
    QString m_root, m_document, m_out, m_temp, m_victim;
    std::optional<TmpDirOverride> m_tmpDir;
    ScriptedServices m_services;
    std::unique_ptr<frmStep1> m_window;
    QString m_mounted; // a small filesystem mounted by the test, unmounted in cleanup
};

void tst_faults::initTestCase() {
    // Closing a window here must not end the test program.
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_faults::init() {
    m_sandbox = std::make_unique<QTemporaryDir>();
    QVERIFY(m_sandbox->isValid());
    m_root = m_sandbox->path();
    QVERIFY(QDir(m_root).mkpath(QStringLiteral("docs")));
    QVERIFY(QDir(m_root).mkpath(QStringLiteral("out")));
    QVERIFY(QDir(m_root).mkpath(QStringLiteral("tmp")));
    m_document = m_root + QStringLiteral("/docs/Report.pdf");
    m_out = m_root + QStringLiteral("/out");
    m_temp = m_root + QStringLiteral("/tmp");
    m_victim = m_root + QStringLiteral("/docs/victim.txt");
    fixtures::writeNumberedPages(m_document, 5);
    writeBytes(m_victim, kVictim);
    // A temporary folder of the test's own, so that what lands there can be checked.
    m_tmpDir.emplace(m_temp);
    m_services = ScriptedServices();
}

void tst_faults::cleanup() {
    m_window.reset();
    if (!m_mounted.isEmpty()) {
        QProcess::execute(QStringLiteral("umount"), {m_mounted});
        m_mounted.clear();
    }
    m_tmpDir.reset();
    // Permissions taken away by a case come back, so that the folder can go.
    QFile::setPermissions(m_temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_sandbox.reset();
}

bool tst_faults::openWindow(const QString& document) {
    m_window = std::make_unique<frmStep1>(m_services);
    return openAndList(*m_window, document) && m_window->CmdProcess->isEnabled() &&
           m_services.messages.isEmpty();
}

bool tst_faults::runAll(const QString& destination) {
    m_services.folderAnswers << destination;
    m_window->OptExtractAll->click();
    m_window->CmdProcess_Click();
    return waitForRun(*m_window);
}

QString tst_faults::usable() const {
    if (!m_window->cmdAdd->isEnabled())
        return QStringLiteral("cmdAdd stays disabled");
    if (!m_window->CmdProcess->isEnabled())
        return QStringLiteral("CmdProcess stays disabled with a document open");
    if (m_window->intake().isBusy())
        return QStringLiteral("the intake stays busy");
    if (m_window->LblPreviewStatus->text() == kGenerating)
        return QStringLiteral("the preview status stays on \"%1\"").arg(kGenerating);
    return QString();
}

void tst_faults::hostileIntake_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("zero-byte file") << "empty";
    QTest::newRow("folder named x.pdf") << "folder";
    QTest::newRow("named pipe x.pdf") << "fifo";
    QTest::newRow("link to itself") << "loop";
}

void tst_faults::hostileIntake() {
    QFETCH(QString, kind);
    const QString path = m_root + QStringLiteral("/docs/x.pdf");
    if (kind == QLatin1String("empty"))
        writeBytes(path, QByteArray());
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (kind == QLatin1String("fifo"))
        QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else if (kind == QLatin1String("loop"))
        QVERIFY(QFile::link(path, path));
    // A document that opens first: a failed intake must not leave it half there.
    QVERIFY(openWindow(m_document));
    const auto before = snapshot(m_root);

    QVERIFY(openAndList(*m_window, path));

    QVERIFY2(m_services.messages.size() == 1, qPrintable(messageList(m_services)));
    QCOMPARE(m_services.messages.first().icon, QMessageBox::Warning);
    QVERIFY2(m_services.messages.first().text.contains(QLatin1String("x.pdf")),
             qPrintable(m_services.messages.first().text));
    QCOMPARE(listedPages(*m_window), 0);
    QVERIFY(!m_window->session().isOpen());
    QVERIFY(!m_window->session().hasEngine());
    QVERIFY(m_window->cmdAdd->isEnabled());
    QVERIFY(!m_window->CmdProcess->isEnabled());
    const QStringList changed = changes(before, snapshot(m_root), {QStringLiteral("tmp")});
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(u' ')));
}

void tst_faults::destinationIsAFile_data() {
    QTest::addColumn<QString>("file"); // relative to the sandbox, made a plain file
    QTest::addColumn<QString>("pick"); // the folder the picker answers
    QTest::newRow("picked folder is a file") << "out/list.txt"
                                             << "out/list.txt";
    QTest::newRow("document folder is a file") << "out/Report"
                                               << "out";
}

void tst_faults::destinationIsAFile() {
    QFETCH(QString, file);
    QFETCH(QString, pick);
    writeBytes(m_root + u'/' + file, kVictim);
    QVERIFY(openWindow(m_document));
    const auto before = snapshot(m_root);

    QVERIFY(runAll(m_root + u'/' + pick));

    QCOMPARE(m_services.messages.size(), 1);
    QCOMPARE(m_services.messages.first().icon, QMessageBox::Warning);
    QVERIFY2(m_services.messages.first().text.contains(QLatin1String("Report")),
             qPrintable(m_services.messages.first().text));
    // The cause, naming the file in the way.
    QVERIFY2(m_services.messages.first().text.contains(
                 QStringLiteral("%1/%2 is a file, not a folder").arg(m_root, file)),
             qPrintable(m_services.messages.first().text));
    const QString state = usable();
    QVERIFY2(state.isEmpty(), qPrintable(state));
    const QStringList changed = changes(before, snapshot(m_root), {QStringLiteral("tmp")});
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(u' ')));
    QVERIFY(m_services.shellOpened.isEmpty());

    // The next run, into a real folder, writes every page.
    const QString good = m_root + QStringLiteral("/good");
    QVERIFY(QDir().mkpath(good));
    QVERIFY(runAll(good));
    QCOMPARE(m_services.messages.size(), 2);
    QCOMPARE(m_services.messages.last().icon, QMessageBox::Information);
    QCOMPARE(QDir(good + QStringLiteral("/Report")).entryList(QDir::Files).size(), 5);
    const QString outputs = checkOutputFolder(good + QStringLiteral("/Report"));
    QVERIFY2(outputs.isEmpty(), qPrintable(outputs));
}

void tst_faults::documentFolderChangedDuringRun_data() {
    QTest::addColumn<bool>("replaceByFile");
    QTest::newRow("removed") << false;
    QTest::newRow("replaced by a file") << true;
}

void tst_faults::documentFolderChangedDuringRun() {
    QFETCH(bool, replaceByFile);
    QVERIFY(openWindow(m_document));
    const QString folder = m_out + QStringLiteral("/Report");
    bool done = false;
    // Once page 1 is written, before the run goes on to page 2.
    actDuringRun(*m_window, [&](const RunServices::Progress& progress) {
        if (done || progress.page != 1)
            return;
        done = true;
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Report1.pdf")));
        QVERIFY(QDir(folder).removeRecursively());
        if (replaceByFile)
            writeBytes(folder, kVictim);
    });
    const auto before = snapshot(m_root);
    QVERIFY(runAll(m_out));
    actDuringRun(*m_window, nullptr);

    QVERIFY(done);
    QCOMPARE(m_services.messages.size(), 1);
    if (replaceByFile) {
        QCOMPARE(m_services.messages.first().icon, QMessageBox::Warning);
        QCOMPARE(readBytes(folder), kVictim);
    } else {
        // The folder is made again for the next page: the run completes
        // without the page written before the removal.
        const QString outputs = checkOutputFolder(folder);
        QVERIFY2(outputs.isEmpty(), qPrintable(outputs));
    }
    const QString state = usable();
    QVERIFY2(state.isEmpty(), qPrintable(state));
    const QStringList changed =
        changes(before, snapshot(m_root), {QStringLiteral("out"), QStringLiteral("tmp")});
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(u' ')));
}

void tst_faults::sourceChangedDuringRun_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("deleted") << "deleted";
    QTest::newRow("replaced by a shorter PDF") << "shorter";
    QTest::newRow("replaced by a text file") << "text";
    QTest::newRow("truncated") << "truncated";
}

void tst_faults::sourceChangedDuringRun() {
    QFETCH(QString, change);
    QVERIFY(openWindow(m_document));
    const QString folder = m_out + QStringLiteral("/Report");
    bool done = false;
    // Once page 2 is written (the workers may have copied the next pages
    // ahead from the document as it was), before the run goes on to page 3.
    actDuringRun(*m_window, [&](const RunServices::Progress& progress) {
        if (done || progress.page != 2)
            return;
        done = true;
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Report2.pdf")));
        const QByteArray original = readBytes(m_document);
        QVERIFY(QFile::remove(m_document));
        if (change == QLatin1String("shorter"))
            fixtures::writeNumberedPages(m_document, 2);
        else if (change == QLatin1String("text"))
            writeBytes(m_document, "not a PDF any more\n");
        else if (change == QLatin1String("truncated"))
            writeBytes(m_document, original.left(original.size() / 2));
    });
    const auto before = snapshot(m_root);
    QVERIFY(runAll(m_out));
    actDuringRun(*m_window, nullptr);

    QVERIFY(done);
    QVERIFY2(m_services.messages.size() == 1, qPrintable(messageList(m_services)));
    QCOMPARE(m_services.messages.first().icon, QMessageBox::Warning);
    QVERIFY2(m_services.messages.first().text.contains(QLatin1String("Report")),
             qPrintable(m_services.messages.first().text));
    const QString outputs = checkOutputFolder(folder);
    QVERIFY2(outputs.isEmpty(), qPrintable(outputs));
    // Pages 1 and 2 were written before the change; page 3 cannot come from
    // a document that has only two pages, or none. (What qpdf recovers from
    // a truncated file depends on where the cut falls.)
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Report1.pdf")));
    if (change != QLatin1String("truncated"))
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Report3.pdf")));
    const QString state = usable();
    QVERIFY2(state.isEmpty(), qPrintable(state));
    QVERIFY2(QDir(m_temp).isEmpty(), qPrintable(QDir(m_temp).entryList().join(u' ')));
    const QStringList changed = changes(before, snapshot(m_root),
                                        {QStringLiteral("out"), QStringLiteral("docs/Report.pdf")});
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(u' ')));
}

// A document folder that cannot be made says why: a read-only drive, a full
// one (no room for one more folder); nothing is written, the window stays
// usable.
void tst_faults::documentFolderCannotBeMade_data() {
    QTest::addColumn<QString>("options"); // of the tmpfs picked as destination
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only drive") << "ro,size=64k"
                                     << "the drive is read-only";
    QTest::newRow("full drive") << "size=64k,nr_inodes=1"
                                << "the disk is full";
}

void tst_faults::documentFolderCannotBeMade() {
    QFETCH(QString, options);
    QFETCH(QString, reason);
    const QString drive = m_root + QStringLiteral("/drive");
    QVERIFY(QDir().mkpath(drive));
    ScratchMount mount;
    if (!mount.mountTmpfs(drive, options))
        QSKIP("a tmpfs cannot be mounted here (needs root)");
    QVERIFY(openWindow(m_document));

    QVERIFY(runAll(drive));

    QCOMPARE(m_services.messages.size(), 1);
    const QString text = m_services.messages.first().text;
    QCOMPARE(m_services.messages.first().icon, QMessageBox::Warning);
    QVERIFY2(text.contains(
                 QStringLiteral("The folder %1/Report/ cannot be created: %2.").arg(drive, reason)),
             qPrintable(text));
    const QString state = usable();
    QVERIFY2(state.isEmpty(), qPrintable(state));
    QCOMPARE(entriesUnder(drive), QStringList());
    m_window.reset();
}

void tst_faults::diskFillsDuringRun() {
    const QString document = m_root + QStringLiteral("/docs/Scan.pdf");
    writeBytes(document, smallBigSmall());
    const QString folder = m_out + QStringLiteral("/Scan");
    const auto before = snapshot(m_root);

    // Every file the child writes is limited to 64 kB: the copy of page 1
    // fits, the copy of page 2 does not, as if the disk had filled up.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--full-disk-child"), document, m_out, QStringLiteral("65536")});
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(QStringLiteral("exit %1: %2").arg(child.exitCode()).arg(output)));

    const QStringList messages = output.split(u'\n').filter(QStringLiteral("MESSAGE "));
    QVERIFY2(messages.size() == 1, qPrintable(output));
    QVERIFY2(
        messages.first().startsWith(QStringLiteral("MESSAGE %1 ").arg(int(QMessageBox::Warning))),
        qPrintable(output));
    QVERIFY2(messages.first().contains(QLatin1String("Page 2")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("USABLE 1 1")), qPrintable(output));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Scan1.pdf")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Scan2.pdf")));
    const QString outputs = checkOutputFolder(folder);
    QVERIFY2(outputs.isEmpty(), qPrintable(outputs));
    const QStringList changed =
        changes(before, snapshot(m_root), {QStringLiteral("out"), QStringLiteral("tmp")});
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(u' ')));
}

void tst_faults::smallFilesystemFillsDuringRun() {
    // The same as a file size limit, with a real full disk: a 160 kB tmpfs
    // as the destination, where mounting one is allowed.
    const QString small = m_root + QStringLiteral("/small");
    QVERIFY(QDir().mkpath(small));
    if (geteuid() != 0 ||
        QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=160k"), QStringLiteral("tmpfs"), small}) != 0)
        QSKIP("a small tmpfs cannot be mounted here (needs root); the file size limit case "
              "covers the full disk");
    m_mounted = small;
    const QString document = m_root + QStringLiteral("/docs/Scan.pdf");
    writeBytes(document, smallBigSmall());
    QVERIFY(openWindow(document));
    const auto before = snapshot(m_root);

    QVERIFY(runAll(small));

    QVERIFY2(m_services.messages.size() == 1, qPrintable(messageList(m_services)));
    QCOMPARE(m_services.messages.first().icon, QMessageBox::Warning);
    QVERIFY2(m_services.messages.first().text.contains(QLatin1String("Page 2")),
             qPrintable(m_services.messages.first().text));
    const QString state = usable();
    QVERIFY2(state.isEmpty(), qPrintable(state));
    const QString folder = small + QStringLiteral("/Scan");
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Scan1.pdf")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Scan2.pdf")));
    const QString outputs = checkOutputFolder(folder);
    QVERIFY2(outputs.isEmpty(), qPrintable(outputs));
    const QStringList changed =
        changes(before, snapshot(m_root), {QStringLiteral("small"), QStringLiteral("tmp")});
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(u' ')));
}

// A small disk that the pages written ahead would fill long before the run
// gets there: they are dropped, and the run goes on one page at a time up to
// the first page that does not fit, which it names; every page before it is
// kept whole, nothing else is left. The first page is the largest (the
// others are written ahead while it is), the others of the same size; 4
// workers.
void tst_faults::smallDiskFillsWithPagesWrittenAhead() {
    const QString small = m_root + QStringLiteral("/small");
    QVERIFY(QDir().mkpath(small));
    ScratchMount mount;
    if (!mount.mountTmpfs(small, QStringLiteral("size=640k")))
        QSKIP("a small tmpfs cannot be mounted here (needs root); tst_engine_units fills a "
              "simulated disk");
    const QString document = m_root + QStringLiteral("/docs/Scan.pdf");
    const int pages = 30;
    writeBytes(document, pagesOfNoise(pages, 48 * 1024, 256 * 1024));
    QVERIFY(openWindow(document));
    m_window->runHost().setWorkers(4);

    QVERIFY(runAll(small));

    QVERIFY2(m_services.messages.size() == 1, qPrintable(messageList(m_services)));
    QCOMPARE(m_services.messages.first().icon, QMessageBox::Warning);
    const QString folder = small + QStringLiteral("/Scan");
    const QStringList written = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    const int kept = int(written.size());
    QVERIFY2(kept >= 5, qPrintable(written.join(u' ')));
    for (int n = 1; n <= kept; ++n)
        QVERIFY2(written.contains(QStringLiteral("Scan%1.pdf").arg(n)),
                 qPrintable(written.join(u' ')));
    const QString text = m_services.messages.first().text;
    QVERIFY2(text.startsWith(QStringLiteral("Page %1 could not be extracted.").arg(kept + 1)),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("the disk is full")), qPrintable(text));
    // It did not fit: a copy of that page takes more than is left.
    PdfEngine engine;
    engine.OpenDocument(document, QString());
    const QString next = m_temp + QStringLiteral("/next.pdf");
    engine.CopyPagesToFile(document, QString(), next, QString::number(kept + 1));
    QVERIFY2(QFileInfo(next).size() > mount.freeBytes(),
             qPrintable(QStringLiteral("%1 bytes, %2 free")
                            .arg(QFileInfo(next).size())
                            .arg(mount.freeBytes())));
    QFile::remove(next);
    const QString outputs = checkOutputFolder(folder);
    QVERIFY2(outputs.isEmpty(), qPrintable(outputs));
    const QString state = usable();
    QVERIFY2(state.isEmpty(), qPrintable(state));
    m_window.reset();
}

// Hidden files of the naming the run writes through, left in the document
// folder by a killed run, are removed by the next run there; a file whose
// writer lives (its lock held) and every other file stay.
void tst_faults::hiddenFilesOfKilledRunsAreRemoved() {
    const QString folder = m_out + QStringLiteral("/Report");
    QVERIFY(QDir().mkpath(folder));
    const QStringList stale{QStringLiteral(".Report2.pdf.k1ll3d.tmp"),
                            QStringLiteral(".Report7.pdf.0.tmp")};
    for (const QString& name : stale)
        writeBytes(folder + u'/' + name, "%PDF-1.4 half a page");
    const QString living = folder + QStringLiteral("/.Report3.pdf.al1ve.tmp");
    writeBytes(living, "still being written");
    const QString other = folder + QStringLiteral("/.notes.txt.abc.tmp");
    writeBytes(other, kVictim);
    // The lock of a writer that lives (another descriptor than the sweep's).
    QFile lockHolder(living);
    QVERIFY(lockHolder.open(QIODevice::ReadWrite));
    QVERIFY(::flock(lockHolder.handle(), LOCK_EX) == 0);
    QVERIFY(openWindow(m_document));

    QVERIFY(runAll(m_out));

    QCOMPARE(m_services.messages.size(), 1);
    QCOMPARE(m_services.messages.first().icon, QMessageBox::Information);
    QStringList expected{QStringLiteral(".Report3.pdf.al1ve.tmp"),
                         QStringLiteral(".notes.txt.abc.tmp")};
    for (int n = 1; n <= 5; ++n)
        expected << QStringLiteral("Report%1.pdf").arg(n);
    expected.sort();
    QCOMPARE(filesIn(folder), expected);
    QCOMPARE(readBytes(living), QByteArray("still being written"));
    QCOMPARE(readBytes(other), kVictim);
}

// A page whose content stream cannot be decoded is written with its stream
// as it is, as qpdf --split-pages writes it; the run writes every page and
// completes.
void tst_faults::pagesWithDamagedStreamsAreWritten_data() {
    QTest::addColumn<QString>("document"); // empty: the hand-written one
    QTest::addColumn<int>("pages");
    QTest::newRow("page 2 not deflated") << QString() << 3;
    const QString corpus = QStringLiteral(PAGELIFT_CORPUS_DIR) +
                           QStringLiteral("/bad/qpdf__qpdf__qtest__qpdf__shared-images-errors.pdf");
    if (QFileInfo::exists(corpus))
        QTest::newRow("shared images, one page's stream damaged") << corpus << 10;
}

void tst_faults::pagesWithDamagedStreamsAreWritten() {
    QFETCH(QString, document);
    QFETCH(int, pages);
    if (document.isEmpty()) {
        document = m_root + QStringLiteral("/docs/Report.pdf");
        const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                                "/Resources 6 0 R /Contents ";
        writeBytes(document, buildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                       "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
                                       page + "7 0 R >>", page + "8 0 R >>", page + "7 0 R >>",
                                       "<< /Font << /F1 9 0 R >> >>",
                                       pdfStream("BT /F1 36 Tf 72 600 Td (One) Tj ET"),
                                       pdfStream("not deflated", "/Filter /FlateDecode"),
                                       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
    }
    QVERIFY(openWindow(document));

    QVERIFY(runAll(m_out));

    QVERIFY2(m_services.messages.size() == 1, qPrintable(messageList(m_services)));
    QCOMPARE(m_services.messages.first().icon, QMessageBox::Information);
    const QString folder = m_out + u'/' + QFileInfo(document).completeBaseName();
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), pages);
    const QString outputs = checkOutputFolder(folder);
    QVERIFY2(outputs.isEmpty(), qPrintable(outputs));
}

void tst_faults::windowClosedDuringRun() {
    QVERIFY(openWindow(m_document));
    m_window->show();
    const QString folder = m_out + QStringLiteral("/Report");
    bool closed = false;
    // Closed once page 2 is written, while the workers write the next pages
    // ahead.
    actDuringRun(*m_window, [&](const RunServices::Progress& progress) {
        if (closed || progress.page != 2)
            return;
        closed = true;
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Report2.pdf")));
        QVERIFY(m_window->close());
    });
    const auto before = snapshot(m_root);
    QVERIFY(runAll(m_out));
    actDuringRun(*m_window, nullptr);

    // The run stops where it is: no further page, no message, no folder opened.
    QVERIFY(closed);
    QVERIFY(!m_window->isVisible());
    QVERIFY2(m_services.messages.isEmpty(), qPrintable(messageList(m_services)));
    QVERIFY(m_services.shellOpened.isEmpty());
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Report3.pdf")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Report4.pdf")));
    const QString outputs = checkOutputFolder(folder);
    QVERIFY2(outputs.isEmpty(), qPrintable(outputs));
    QVERIFY(QDir(m_temp).isEmpty());
    const QStringList changed = changes(before, snapshot(m_root), {QStringLiteral("out")});
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(u' ')));
}

void tst_faults::linkAtPageFileName() {
    QVERIFY(QDir(m_out).mkpath(QStringLiteral("Report")));
    const QString planted = m_out + QStringLiteral("/Report/Report2.pdf");
    QVERIFY(QFile::link(m_victim, planted));
    QVERIFY(openWindow(m_document));
    m_services.messageAnswers << QMessageBox::Yes; // replace what stands at Report2.pdf

    QVERIFY(runAll(m_out));

    QCOMPARE(m_services.messages.size(), 2);
    QCOMPARE(m_services.messages.first().icon, QMessageBox::Question);
    QCOMPARE(m_services.messages.last().icon, QMessageBox::Information);
    QCOMPARE(readBytes(m_victim), kVictim);
    QVERIFY2(!QFileInfo(planted).isSymLink(), "the link was followed, not replaced");
    const QString outputs = checkOutputFolder(m_out + QStringLiteral("/Report"));
    QVERIFY2(outputs.isEmpty(), qPrintable(outputs));
}

void tst_faults::linkAtRewrittenCopyName() {
    // A damaged document is rewritten to a clean copy in the temporary
    // folder, under its own file name: a link planted at that name stays as
    // it is, and so does its target.
    const QString damaged = m_root + QStringLiteral("/docs/Broken.pdf");
    fixtures::writeDamaged(damaged, 3);
    const QString planted = m_temp + QStringLiteral("/Broken.pdf");
    QVERIFY(QFile::link(m_victim, planted));
    QVERIFY(openWindow(damaged));
    const auto before = snapshot(m_root);

    QVERIFY(runAll(m_out));

    QCOMPARE(m_services.messages.size(), 1);
    QCOMPARE(m_services.messages.first().icon, QMessageBox::Information);
    QCOMPARE(readBytes(m_victim), kVictim);
    QVERIFY(QFileInfo(planted).isSymLink());
    // The run went on with a copy of its own, elsewhere.
    QVERIFY(m_window->session().path() != planted);
    QVERIFY2(m_window->session().path().startsWith(m_window->tempFolderPath()),
             qPrintable(m_window->session().path()));
    const QString outputs = checkOutputFolder(m_out + QStringLiteral("/Broken"));
    QVERIFY2(outputs.isEmpty(), qPrintable(outputs));
    const QStringList changed = changes(before, snapshot(m_root), {QStringLiteral("out")});
    for (const QString& path : changed)
        QVERIFY2(path.startsWith(QLatin1String("tmp/")) && path.endsWith(QLatin1String("(new)")),
                 qPrintable(path));
}

void tst_faults::tempFolderUnusableForPreview_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a file") << "file";
    QTest::newRow("without write permission") << "readonly";
    QTest::newRow("removed during the preview") << "removed";
}

void tst_faults::tempFolderUnusableForPreview() {
    QFETCH(QString, how);
    QVERIFY(openWindow(m_document));
    if (how == QLatin1String("missing")) {
        QVERIFY(QDir(m_temp).removeRecursively());
    } else if (how == QLatin1String("file")) {
        QVERIFY(QDir(m_temp).removeRecursively());
        writeBytes(m_temp, kVictim);
    } else if (how == QLatin1String("readonly")) {
        if (geteuid() != 0) {
            QVERIFY(QFile::setPermissions(m_temp, QFile::ReadOwner | QFile::ExeOwner));
        } else {
            // Root writes into any folder whatever its permissions; sysfs
            // refuses new files even to root.
            QFile probe(QStringLiteral("/sys/pagelift-probe.tmp"));
            if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                probe.remove();
                QSKIP("running as root without a folder that refuses new files");
            }
            m_tmpDir->set(QStringLiteral("/sys"));
        }
    }
    const auto before = snapshot(m_root);
    selectPageQuietly(*m_window, 2);
    m_window->lv_ItemClick();
    const QString gone = m_root + QStringLiteral("/gone");
    if (how == QLatin1String("removed")) {
        // Between the new temporary file and the picture drawn into it: the
        // temporary folder goes from under the helper. It is moved away in
        // one step, whatever the helper writes meanwhile, and removed later.
        QCOMPARE(m_window->preview().pageDrawing(), 2);
        QVERIFY(!QDir(m_temp).isEmpty());
        QVERIFY(QDir().rename(m_temp, gone));
    }
    QVERIFY(waitForPreview(*m_window));
    if (how == QLatin1String("removed"))
        QVERIFY(QDir(gone).removeRecursively());

    QVERIFY(m_services.messages.size() <= 1);
    const QString status = m_window->LblPreviewStatus->text();
    QVERIFY2(!status.isEmpty() || m_services.messages.size() == 1,
             "the failed preview is not reported");
    const QString state = usable();
    QVERIFY2(state.isEmpty(), qPrintable(state));
    const QStringList changed = changes(before, snapshot(m_root), {QStringLiteral("tmp")});
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(u' ')));
    if (how == QLatin1String("file"))
        QCOMPARE(readBytes(m_temp), kVictim);

    // Once the folder is back, the preview works again.
    m_tmpDir->set(m_temp);
    QFile::remove(m_temp);
    QFile::setPermissions(m_temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(QDir().mkpath(m_temp));
    m_window->lv_ItemClick();
    QCOMPARE(m_window->preview().pageDrawing(), 2);
    QVERIFY(waitForPreview(*m_window));
    QCOMPARE(m_window->LblPreviewStatus->text(), QString());
    QVERIFY(!m_window->pdfPreview->pixmap().isNull());
}

int main(int argc, char** argv) {
    if (argc == 5 && qstrcmp(argv[1], "--full-disk-child") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return fullDiskChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                             QByteArray(argv[4]).toLongLong());
    }
    QApplication app(argc, argv);
    tst_faults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_faults.moc"
