// The window's own folder inside the temporary folder: what the previews and a
// rewrite leave there is owner-only, in a folder of mode 0700 that no other
// user can enter, and the folder goes with everything in it when the window
// closes (closing ends the program), is destroyed, or the program is ended by
// a signal; the folders that instances killed earlier left are removed at
// the next start, a running instance's never.

#include "frmStep1.h"

#include "EndSignals.h"
#include "PdfEngine.h"
#include "PdfFixtures.h"
#include "PrivateTempFolder.h"
#include "ScriptedServices.h"
#include "TestFiles.h"
#include "WindowProbe.h"
#include "WindowProgram.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <optional>

#include <sys/stat.h>
#include <utime.h>

namespace {

// The pages of the PDF at path, or -1 when it does not open as a whole PDF.
int pagesOf(const QString& path) {
    try {
        PdfEngine engine(PdfEngine::Previews::None);
        engine.OpenDocument(path, QString());
        return engine.CountPages();
    } catch (const PdfError&) {
        return -1;
    }
}

// Dates path's last change an hour back, as a folder left long ago is.
bool backdate(const QString& path) {
    const time_t then = time(nullptr) - 3600;
    const utimbuf times{then, then};
    return utime(QFile::encodeName(path).constData(), &times) == 0;
}

// A child process of this test (see main()), its environment that of the
// test with its own runtime folder, so that nothing of Qt lands in TMPDIR.
void startChild(QProcess& child, const QStringList& arguments, const QString& runtimeFolder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
}

// The child's first line of standard output, without its end; empty when it
// said none within a minute.
QString firstLine(QProcess& child) {
    QByteArray said;
    [[maybe_unused]] const bool ended = QTest::qWaitFor(
        [&] {
            said += child.readAllStandardOutput();
            return said.contains('\n') || child.state() == QProcess::NotRunning;
        },
        60000);
    return QString::fromLocal8Bit(said.left(said.indexOf('\n')));
}

} // namespace

class tst_tempfolder : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void previewFilesOwnerOnly();
    void folderGoesWithTheWindow_data();
    void folderGoesWithTheWindow();
    void rewrittenCopyInside();
    void folderMadeAgainWhenGone();
    void placeTakenByLinkIsLeftAlone();
    void signalEndsTheProgram_data();
    void signalEndsTheProgram();
    void staleFoldersRemovedAtStart();

private:
    // A folder of the test's own for the children's runtime files.
    QString runtimeFolder() const;

    // A window with a numbered document of pages pages open and listed,
    // shown; drawAhead as the preview's drawing ahead.
    bool openWindow(int pages = 3, bool drawAhead = true);
    // Previews page (from 1) and waits for its picture.
    bool preview(int page);

    std::unique_ptr<QTemporaryDir> m_sandbox;
    QString m_temp; // TMPDIR of the test
    std::optional<TmpDirOverride> m_tmpDir;
    mode_t m_savedMask = 0;
    std::unique_ptr<ScriptedServices> m_services;
    std::unique_ptr<frmStep1> m_window;
};

void tst_tempfolder::init() {
    m_sandbox = std::make_unique<QTemporaryDir>();
    QVERIFY(m_sandbox->isValid());
    m_temp = m_sandbox->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(m_temp));
    m_tmpDir.emplace(m_temp);
    // The modes must not come from a lax umask.
    m_savedMask = umask(0);
    m_services = std::make_unique<ScriptedServices>();
}

void tst_tempfolder::cleanup() {
    m_window.reset();
    m_services.reset();
    umask(m_savedMask);
    m_tmpDir.reset();
    m_sandbox.reset();
}

bool tst_tempfolder::openWindow(int pages, bool drawAhead) {
    const QString document = m_sandbox->filePath(QStringLiteral("Report.pdf"));
    fixtures::writeNumberedPages(document, pages);
    m_window = std::make_unique<frmStep1>(*m_services);
    m_window->preview().setDrawAhead(drawAhead);
    m_window->show();
    return openAndList(*m_window, document) && listedPages(*m_window) == pages &&
           m_services->messages.isEmpty();
}

bool tst_tempfolder::preview(int page) {
    return showPreviewOf(*m_window, page);
}

void tst_tempfolder::previewFilesOwnerOnly() {
    QVERIFY(openWindow());
    QVERIFY(m_window->tempFolderPath().isEmpty()); // nothing made before it is needed
    QVERIFY(preview(2));
    QVERIFY(preview(3));
    // The pictures drawn ahead are among those looked at, once drawn.
    QVERIFY(previewSettled(*m_window));

    const QString folder = m_window->tempFolderPath();
    QVERIFY(folder.endsWith(QLatin1Char('/')));
    QCOMPARE(QFileInfo(folder.chopped(1)).absolutePath(), QFileInfo(m_temp).absoluteFilePath());
    QVERIFY2(QFileInfo(folder.chopped(1)).fileName().startsWith(QLatin1String("pagelift-")),
             qPrintable(folder));
    QCOMPARE(modeOf(folder), 0700);
    // Nothing of the previews lies in the temporary folder itself.
    QCOMPARE(entriesUnder(m_temp).filter(QRegularExpression(QStringLiteral("^[^/]*$"))).size(), 1);

    const QStringList files = entriesUnder(folder);
    QCOMPARE(files.size(), 4);
    for (const QString& file : files) {
        QVERIFY2(file.startsWith(QLatin1String("cDg")), qPrintable(file));
        QVERIFY2(file.endsWith(QLatin1String(".tmp")) || file.endsWith(QLatin1String(".jpg")),
                 qPrintable(file));
        // The pictures as much as their names: umask 0 would leave 0666.
        QCOMPARE(modeOf(folder + file), 0600);
    }
}

void tst_tempfolder::folderGoesWithTheWindow_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("closed") << "close";
    QTest::newRow("Exit, then Yes") << "exit";
    QTest::newRow("closed during a preview") << "close mid-preview";
    QTest::newRow("destroyed without closing") << "destroy";
}

void tst_tempfolder::folderGoesWithTheWindow() {
    QFETCH(QString, how);
    QVERIFY(openWindow());
    QVERIFY(preview(1));
    const QString folder = m_window->tempFolderPath();
    QVERIFY(QFileInfo(folder).isDir());

    if (how == QLatin1String("close")) {
        QVERIFY(m_window->close());
    } else if (how == QLatin1String("exit")) {
        m_services->messageAnswers << QMessageBox::Yes;
        m_window->cmdEnd->click();
        QVERIFY(!m_window->isVisible());
    } else if (how == QLatin1String("close mid-preview")) {
        // Closed between the new empty file and the picture drawn into it
        // (page 3 is not drawn ahead from page 1).
        selectPageQuietly(*m_window, 3);
        m_window->lv_ItemClick();
        QCOMPARE(m_window->preview().pageDrawing(), 3);
        QVERIFY(m_window->close());
    } else {
        m_window.reset();
    }

    QVERIFY2(!QFileInfo::exists(folder), qPrintable(entriesUnder(folder).join(u' ')));
    QCOMPARE(entriesUnder(m_temp), QStringList());
}

void tst_tempfolder::rewrittenCopyInside() {
    const QString document = m_sandbox->filePath(QStringLiteral("Broken.pdf"));
    fixtures::writeDamaged(document, 2);
    {
        // Damaged: the run works on a repaired copy.
        PdfEngine engine(PdfEngine::Previews::None);
        engine.OpenDocument(document, QString());
        QCOMPARE(engine.QueryDocumentInfo(PdfEngine::InfoLoadStatus), PdfEngine::LoadedRepaired);
    }
    m_window = std::make_unique<frmStep1>(*m_services);
    QVERIFY(openAndList(*m_window, document));
    QCOMPARE(m_window->session().path(), document);
    const QString out = m_sandbox->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    m_services->folderAnswers << out;
    m_window->OptExtractAll->click();
    m_window->CmdProcess->click();
    QVERIFY(waitForRun(*m_window));
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages.first().icon, QMessageBox::Information);

    // tmp/pagelift-XXXXXX/copy-XXXXXX/Broken.pdf, every folder owner-only.
    const QString folder = m_window->tempFolderPath();
    const QString copy = m_window->session().path();
    QVERIFY2(copy.startsWith(folder), qPrintable(copy));
    QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("Broken.pdf"));
    QCOMPARE(modeOf(folder), 0700);
    QCOMPARE(modeOf(QFileInfo(copy).absolutePath()), 0700);
    QCOMPARE(QDir(out + QStringLiteral("/Broken")).entryList(QDir::Files).size(), 2);

    QVERIFY(m_window->close());
    QVERIFY(!QFileInfo::exists(copy));
    QCOMPARE(entriesUnder(m_temp), QStringList());
    // The pages written stay.
    QCOMPARE(QDir(out + QStringLiteral("/Broken")).entryList(QDir::Files).size(), 2);
}

void tst_tempfolder::folderMadeAgainWhenGone() {
    // Each preview makes its picture when it is asked for (none kept from
    // drawing ahead), in the folder of that moment.
    QVERIFY(openWindow(3, false));
    QVERIFY(preview(1));
    const QString first = m_window->tempFolderPath();
    // A cleaner of the temporary folder takes it while the window is open.
    QVERIFY(QDir(first).removeRecursively());

    QVERIFY(preview(2));
    const QString second = m_window->tempFolderPath();
    QVERIFY(QFileInfo(second).isDir());
    QCOMPARE(modeOf(second), 0700);
    QCOMPARE(QDir(second).entryList(QDir::Files).size(), 2);

    // A folder opened to others is not used again either.
    QVERIFY(QFile::setPermissions(second, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::ExeOther));
    QVERIFY(preview(3));
    const QString third = m_window->tempFolderPath();
    QVERIFY(third != second);
    QCOMPARE(modeOf(third), 0700);
    QCOMPARE(QDir(third).entryList(QDir::Files).size(), 2);

    // At the end each goes that is still the window's own; the opened one,
    // no longer private, is not its to judge and stays.
    m_window.reset();
    QVERIFY(!QFileInfo::exists(third));
    QVERIFY(QFileInfo(second).isDir());
}

void tst_tempfolder::placeTakenByLinkIsLeftAlone() {
    const QString victim = m_sandbox->filePath(QStringLiteral("victim"));
    QVERIFY(QDir().mkpath(victim));
    {
        QFile keep(victim + QStringLiteral("/keep.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("keep");
    }
    QVERIFY(QFile::setPermissions(victim, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    PrivateTempFolder folder;
    const QString made = folder.path();
    QVERIFY(!made.isEmpty());
    QCOMPARE(folder.path(), made); // the same folder while it stands
    // Someone puts a link to another folder in its place.
    QVERIFY(QDir(made).removeRecursively());
    QVERIFY(QFile::link(victim, made.chopped(1)));

    const QString next = folder.path();
    QVERIFY(next != made);
    QCOMPARE(modeOf(next), 0700);
    folder.remove();
    QVERIFY(!QFileInfo::exists(next));
    QVERIFY(QFileInfo(made.chopped(1)).isSymLink());
    QVERIFY(QFileInfo::exists(victim + QStringLiteral("/keep.txt")));

    // No temporary folder: no folder of its own either.
    m_tmpDir->set(m_sandbox->filePath(QStringLiteral("missing")));
    QCOMPARE(folder.path(), QString());
}

QString tst_tempfolder::runtimeFolder() const {
    const QString folder = m_sandbox->filePath(QStringLiteral("runtime"));
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

// The program as main() runs it, ended by a signal while it shows a preview,
// while a run writes its pages, and while a question is open: it ends as
// Exit does, without asking, with 128 + the signal's number; its folder goes,
// and a run leaves whole pages only.
void tst_tempfolder::signalEndsTheProgram_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("signal");
    QTest::newRow("preview shown, SIGTERM") << "preview" << int(SIGTERM);
    QTest::newRow("preview shown, SIGHUP") << "preview" << int(SIGHUP);
    QTest::newRow("run under way, SIGINT") << "run" << int(SIGINT);
    QTest::newRow("run under way, SIGTERM") << "run" << int(SIGTERM);
    QTest::newRow("replace question open, SIGTERM") << "question" << int(SIGTERM);
}

void tst_tempfolder::signalEndsTheProgram() {
    QFETCH(QString, mode);
    QFETCH(int, signal);
    const int pages = mode == QLatin1String("run") ? 3000 : 3;
    const QString document = m_sandbox->filePath(QStringLiteral("Report.pdf"));
    fixtures::writeNumberedPages(document, pages);
    const QString out = m_sandbox->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out + QStringLiteral("/Report")));
    if (mode == QLatin1String("question"))
        fixtures::writeNumberedPages(out + QStringLiteral("/Report/Report2.pdf"), 7);

    QProcess child;
    startChild(child, {QStringLiteral("--window-child"), mode, document, out}, runtimeFolder());
    const QString line = firstLine(child);
    QVERIFY2(line.startsWith(QLatin1String("ready ")), qPrintable(line));
    const QString folder = line.mid(6);
    QVERIFY(folder.startsWith(m_temp));
    QVERIFY(QFileInfo(folder).isDir());

    QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 128 + signal);

    QVERIFY2(!QFileInfo::exists(folder), qPrintable(entriesUnder(folder).join(u' ')));
    QCOMPARE(entriesUnder(m_temp), QStringList());
    const QStringList written = filesIn(out + QStringLiteral("/Report"));
    if (mode == QLatin1String("run")) {
        // Stopped after the page in hand: a few pages, each whole, nothing hidden.
        QVERIFY2(written.size() >= 5 && written.size() < pages, qPrintable(written.join(u' ')));
        for (const QString& name : written) {
            QVERIFY2(!name.startsWith(u'.'), qPrintable(name));
            QCOMPARE(pagesOf(out + QStringLiteral("/Report/") + name), 1);
        }
    } else if (mode == QLatin1String("question")) {
        // Nothing replaced, nothing written.
        QCOMPARE(written, QStringList{QStringLiteral("Report2.pdf")});
        QCOMPARE(pagesOf(out + QStringLiteral("/Report/Report2.pdf")), 7);
    }
}

// Folders of instances that are gone are removed when the program starts;
// the folder of an instance that runs, a folder just made, and one that is
// not private stay.
void tst_tempfolder::staleFoldersRemovedAtStart() {
    const QString runtime = runtimeFolder();
    QProcess killed, living;
    startChild(killed, {QStringLiteral("--hold-folder")}, runtime);
    startChild(living, {QStringLiteral("--hold-folder")}, runtime);
    const QString killedFolder = firstLine(killed);
    const QString livingFolder = firstLine(living);
    QVERIFY(QFileInfo(killedFolder).isDir());
    QVERIFY(QFileInfo(livingFolder).isDir());
    writeBytes(killedFolder + QStringLiteral("cDg1.jpg"), "a page of a protected document");
    killed.kill(); // SIGKILL: nothing of its own runs
    QVERIFY(killed.waitForFinished());
    QVERIFY(QFileInfo(killedFolder).isDir());

    const QString young = m_temp + QStringLiteral("/pagelift-young1");
    const QString open = m_temp + QStringLiteral("/pagelift-open01");
    const QString other = m_temp + QStringLiteral("/pagelift-other");
    for (const QString& folder : {young, open, other})
        QVERIFY(QDir().mkpath(folder));
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QVERIFY(QFile::setPermissions(young, ownerOnly));
    QVERIFY(QFile::setPermissions(open, ownerOnly | QFile::ReadOther | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(other, ownerOnly));
    for (const QString& folder : {killedFolder, livingFolder, open, other})
        QVERIFY(backdate(folder));

    // The program as a user starts it: the window, and nothing else done.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(PAGELIFT_PROGRAM), QStringList());
    QVERIFY(program.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return !QFileInfo::exists(killedFolder); }, 60000));
    QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 128 + SIGTERM);

    for (const QString& folder : {livingFolder, young, open, other})
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
    // The instance that lives still has its folder, and takes it at its end.
    living.closeWriteChannel();
    QVERIFY(living.waitForFinished());
    QCOMPARE(living.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(livingFolder));
}

namespace {

// --window-child MODE DOCUMENT OUT: the window as main() runs it, with
// DOCUMENT open and its first page shown; says "ready <its temporary
// folder>" once it is in MODE: "preview" (the preview shown), "run" (all
// pages being written into OUT, five of them done), "question" (the replace
// question of a run into OUT open, as a modal box is).
int windowChild(int argc, char** argv) {
    // As main() does: a signal that comes before the event loop runs is
    // told once it does, instead of ending the process at once.
    EndSignals::catchEarly();
    QApplication app(argc, argv);
    const QString mode = QString::fromLocal8Bit(argv[2]);
    ScriptedServices services;
    frmStep1 window(services);
    window.show();
    if (!openAndList(window, QString::fromLocal8Bit(argv[3])) || !showPreviewOf(window, 1))
        return 3;
    bool said = false;
    const auto sayReady = [&] {
        if (said)
            return;
        said = true;
        std::printf("ready %s\n", QFile::encodeName(window.tempFolderPath()).constData());
        std::fflush(stdout);
    };
    if (mode == QLatin1String("preview")) {
        QTimer::singleShot(0, &window, sayReady);
    } else {
        services.folderAnswers << QString::fromLocal8Bit(argv[4]);
        window.OptExtractAll->click();
        // Told on the window's thread once page 5 is written; the run goes
        // on meanwhile (a run held for the window's thread would hold up
        // the window's end, which waits for the run).
        window.runHost().onRunThread = [&window, &sayReady](const RunServices::Progress& progress) {
            if (progress.page == 5)
                QMetaObject::invokeMethod(&window, sayReady, Qt::QueuedConnection);
        };
        services.onMessage = [&](const ScriptedServices::Message&) {
            sayReady();
            // As a modal box: its own event loop until it is answered.
            QEventLoop box;
            box.exec();
        };
        QTimer::singleShot(0, &window, [&] { window.CmdProcess->click(); });
    }
    return execWindow(app, window);
}

// --hold-folder: makes a private folder, says its path, and keeps it until
// its standard input ends.
int holdFolder(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    PrivateTempFolder folder;
    std::printf("%s\n", QFile::encodeName(folder.path()).constData());
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && qstrcmp(argv[1], "--window-child") == 0)
        return windowChild(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--hold-folder") == 0)
        return holdFolder(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_tempfolder test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tempfolder.moc"
