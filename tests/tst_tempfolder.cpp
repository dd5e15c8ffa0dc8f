// The window's own folder inside the temporary folder: what the previews and a
// rewrite leave there is owner-only, in a folder of mode 0700 that no other
// user can enter, and the folder goes with everything in it when the window
// closes (closing ends the program) or is destroyed.

#include "frmStep1.h"

#include "PdfFixtures.h"
#include "PrivateTempFolder.h"
#include "ScriptedServices.h"
#include "TestFiles.h"
#include "WindowProbe.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <optional>

#include <sys/stat.h>

namespace {} // namespace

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

private:
    // A window with a numbered document of pages pages open, shown.
    bool openWindow(int pages = 3);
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

bool tst_tempfolder::openWindow(int pages) {
    const QString document = m_sandbox->filePath(QStringLiteral("Report.pdf"));
    fixtures::writeNumberedPages(document, pages);
    m_window = std::make_unique<frmStep1>(*m_services);
    m_window->show();
    m_window->openDocument(document);
    return listedPages(*m_window) == pages && m_services->messages.isEmpty();
}

bool tst_tempfolder::preview(int page) {
    return showPreviewOf(*m_window, page);
}

void tst_tempfolder::previewFilesOwnerOnly() {
    QVERIFY(openWindow());
    QVERIFY(m_window->tempFolderPath().isEmpty()); // nothing made before it is needed
    QVERIFY(preview(2));
    QVERIFY(preview(3));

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
        // Closed between the new empty file and the render of its image.
        int yields = 0;
        m_window->onYield = [&] {
            if (++yields == 2)
                m_window->close();
        };
        selectPage(*m_window, 3);
        m_window->lv_ItemClick();
        m_window->onYield = nullptr;
        QCOMPARE(yields, 2);
    } else {
        m_window.reset();
    }

    QVERIFY2(!QFileInfo::exists(folder), qPrintable(entriesUnder(folder).join(u' ')));
    QCOMPARE(entriesUnder(m_temp), QStringList());
}

void tst_tempfolder::rewrittenCopyInside() {
    const QString document = m_sandbox->filePath(QStringLiteral("Broken.pdf"));
    fixtures::writeDamaged(document, 2);
    m_window = std::make_unique<frmStep1>(*m_services);
    m_window->openDocument(document);
    QCOMPARE(m_window->state.objPdf->QueryDocumentInfo(2), 3);
    const QString out = m_sandbox->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    m_services->folderAnswers << out;
    m_window->OptExtractAll->click();
    m_window->CmdProcess->click();
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages.first().icon, QMessageBox::Information);

    // tmp/pagelift-XXXXXX/copy-XXXXXX/Broken.pdf, every folder owner-only.
    const QString folder = m_window->tempFolderPath();
    const QString copy = m_window->state.sPdfFile;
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
    QVERIFY(openWindow());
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

QTEST_MAIN(tst_tempfolder)
#include "tst_tempfolder.moc"
