// What the window shows and where its focus is, across documents and runs:
// Cancel of the open dialog keeps everything, nothing shown belongs to another
// document or run, the focus comes back after a run, and Enter presses the
// focused button. Real engine on fixture PDFs; the dialogs are scripted.

#include "frmStep1.h"

#include "ExtractionPlan.h"
#include "PdfFixtures.h"
#include "ScriptedServices.h"
#include "TestFiles.h"
#include "WindowProbe.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <atomic>
#include <optional>

class tst_windowstate : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_three, m_five, m_locked, m_text;
    std::optional<TmpDirOverride> m_tmpDir;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void cancelKeepsTheWindow_data();
    void cancelKeepsTheWindow();
    void nothingShownOfTheLastDocument_data();
    void nothingShownOfTheLastDocument();
    void previewOfTheLastDocumentNotShown();
    void failedRunShowsItsOwnCount();
    void focusComesBackAfterRun_data();
    void focusComesBackAfterRun();
    void enterPressesFocusedButton_data();
    void enterPressesFocusedButton();

private:
    bool open(const QString& document, int pages);
    // Shows page's preview and waits for its picture.
    bool preview(int page);
    // A new empty folder for a run's output.
    QString newOutFolder();

    std::unique_ptr<ScriptedServices> m_services;
    std::unique_ptr<frmStep1> m_window;
    int m_outFolders = 0;
};

void tst_windowstate::initTestCase() {
    QVERIFY(m_dir.isValid());
    // The previews go into the test's own folder.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("tmp"))));
    m_tmpDir.emplace(m_dir.filePath(QStringLiteral("tmp")));
    QApplication::setQuitOnLastWindowClosed(false);
    m_three = m_dir.filePath(QStringLiteral("Three.pdf"));
    m_five = m_dir.filePath(QStringLiteral("Five.pdf"));
    m_locked = m_dir.filePath(QStringLiteral("Locked.pdf"));
    m_text = m_dir.filePath(QStringLiteral("Letter.pdf"));
    fixtures::writeNumberedPages(m_three, 3);
    fixtures::writeNumberedPages(m_five, 5);
    fixtures::writeEncrypted(m_locked, 2, QStringLiteral("secret"), QStringLiteral("owner"));
    writeBytes(m_text, "Dear reader,\nthis is no PDF.\n");
}

void tst_windowstate::cleanupTestCase() {
    m_tmpDir.reset();
}

void tst_windowstate::init() {
    m_services = std::make_unique<ScriptedServices>();
    m_window = std::make_unique<frmStep1>(*m_services);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_windowstate::cleanup() {
    m_window.reset();
    m_services.reset();
}

bool tst_windowstate::open(const QString& document, int pages) {
    return openAndList(*m_window, document) && listedPages(*m_window) == pages &&
           m_window->CmdProcess->isEnabled();
}

bool tst_windowstate::preview(int page) {
    return showPreviewOf(*m_window, page);
}

QString tst_windowstate::newOutFolder() {
    const QString folder = m_dir.filePath(QStringLiteral("out%1").arg(++m_outFolders));
    QDir().mkpath(folder);
    return folder;
}

void tst_windowstate::cancelKeepsTheWindow_data() {
    QTest::addColumn<bool>("locked");
    QTest::newRow("a document") << false;
    // Its password stays with it: the run after Cancel opens it again.
    QTest::newRow("a document with a password") << true;
}

void tst_windowstate::cancelKeepsTheWindow() {
    QFETCH(bool, locked);
    frmStep1& w = *m_window;
    if (locked) {
        m_services->passwordAnswers << QStringLiteral("secret");
        QVERIFY(open(m_locked, 2));
    } else {
        QVERIFY(open(m_three, 3));
    }
    setTicked(w, 1);
    setTicked(w, 2);
    QVERIFY(preview(2));
    const qint64 picture = w.pdfPreview->pixmap().cacheKey();
    const QString file = w.session().path();
    const QStringList captions{w.LblPDF->text(), w.lblCount->text(), w.LblExtractProgress->text()};
    std::atomic<int> readings{0};
    w.intake().beforeParse = [&] {
        ++readings;
    };

    w.cmdAdd->click(); // no answer scripted: the dialog is cancelled
    // Whatever the click left to the event loop happens before the checks.
    QCoreApplication::processEvents();

    QCOMPARE(m_services->openFilters.size(), 1);
    QVERIFY(w.CmdProcess->isEnabled());
    // The document stays as it was read: nothing is read again.
    QVERIFY(!w.intake().isBusy());
    QCOMPARE(readings.load(), 0);
    QVERIFY(w.session().hasEngine());
    QCOMPARE(w.session().path(), file);
    QCOMPARE(w.session().password(), locked ? QStringLiteral("secret") : QString());
    QCOMPARE(tickedPages(w), QList<int>({1, 2}));
    QCOMPARE(w.pdfPreview->pixmap().cacheKey(), picture);
    QCOMPARE(QStringList({w.LblPDF->text(), w.lblCount->text(), w.LblExtractProgress->text()}),
             captions);
    QVERIFY(m_services->messages.isEmpty());

    // And the document can be extracted at once.
    const QString out = newOutFolder();
    m_services->folderAnswers << out;
    w.CmdProcess->click();
    QVERIFY(waitForRun(w));
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages.first().text, QString::fromLatin1(plan::CompletionMessage));
    const QString name = QFileInfo(file).completeBaseName();
    QCOMPARE(QDir(out + QLatin1Char('/') + name).entryList(QDir::Files),
             QStringList({name + QStringLiteral("1.pdf"), name + QStringLiteral("2.pdf")}));
}

void tst_windowstate::nothingShownOfTheLastDocument_data() {
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("countCaption");
    QTest::addColumn<bool>("warned");
    QTest::newRow("another document") << m_five << "5 Pages Found" << false;
    QTest::newRow("a file that cannot be opened") << m_text << "0 files" << true;
    QTest::newRow("its password prompt cancelled") << m_locked << "0 files" << false;
    QTest::newRow("the same document again") << m_three << "3 Pages Found" << false;
}

void tst_windowstate::nothingShownOfTheLastDocument() {
    QFETCH(QString, next);
    QFETCH(QString, countCaption);
    QFETCH(bool, warned);
    frmStep1& w = *m_window;
    QVERIFY(open(m_three, 3));
    QVERIFY(preview(3));
    m_services->folderAnswers << newOutFolder();
    w.OptExtractAll->click();
    w.CmdProcess->click();
    QVERIFY(waitForRun(w));
    QCOMPARE(w.LblExtractProgress->text(), plan::ProgressCaption(3, 3));
    w.LblPreviewStatus->setText(QStringLiteral("a status of the last document"));
    m_services->messages.clear();

    // Once the rows are gone, so is their count: looked at on every turn of
    // the event loop while the next document is read and listed, and when
    // its warning or prompt is up.
    bool staleCount = false;
    int looks = 0;
    const auto look = [&] {
        ++looks;
        if (listedPages(w) == 0 && w.lblCount->text() == QLatin1String("3 Pages Found"))
            staleCount = true;
    };
    QTimer everyTurn;
    everyTurn.setInterval(0);
    connect(&everyTurn, &QTimer::timeout, &w, look);
    m_services->onMessage = [&](const ScriptedServices::Message&) {
        look();
    };
    m_services->onPasswordPrompt = [&](const QString&) {
        look();
    };
    everyTurn.start();
    w.openDocument(next);
    QVERIFY(waitForIntake(w));
    everyTurn.stop();
    m_services->onMessage = nullptr;
    m_services->onPasswordPrompt = nullptr;

    QVERIFY(looks > 0);
    QVERIFY(!staleCount);
    QVERIFY(w.pdfPreview->pixmap().isNull());
    QVERIFY(w.LblPreviewStatus->text().isEmpty());
    QCOMPARE(w.LblExtractProgress->text(), plan::ProgressCaption(0, 0));
    QCOMPARE(w.lblCount->text(), countCaption);
    // Only a file that cannot be opened is warned of.
    QCOMPARE(m_services->messages.size(), warned ? 1 : 0);
}

void tst_windowstate::previewOfTheLastDocumentNotShown() {
    frmStep1& w = *m_window;
    QVERIFY(open(m_three, 3));
    const QSignalSpy shown(&w.preview(), &PagePreview::pictureShown);
    // The picture of page 2 is being drawn; before it shows, another
    // document opens.
    selectPageQuietly(w, 2);
    w.lv_ItemClick();
    QCOMPARE(w.preview().pageDrawing(), 2);
    QVERIFY(w.pdfPreview->pixmap().isNull());
    const QString temp = w.tempFolderPath();
    QVERIFY(!entriesUnder(temp).isEmpty()); // the picture's files, made for it
    w.openDocument(m_five);
    QVERIFY(waitForIntake(w));
    QCOMPARE(listedPages(w), 5);

    // Its answer comes all the same, and goes with its files: the window's
    // folder is empty once it has.
    QVERIFY(previewSettled(w));
    QTRY_VERIFY_WITH_TIMEOUT(entriesUnder(temp).isEmpty(), 60000);
    QCOMPARE(shown.count(), 0);
    QVERIFY(w.pdfPreview->pixmap().isNull());
    QVERIFY(w.LblPreviewStatus->text().isEmpty());
    QCOMPARE(w.pdfPreview->accessibleName(), QStringLiteral("Preview, no page shown"));
}

void tst_windowstate::failedRunShowsItsOwnCount() {
    frmStep1& w = *m_window;
    QVERIFY(open(m_three, 3));
    w.OptExtractAll->click();
    m_services->folderAnswers << newOutFolder();
    w.CmdProcess->click();
    QVERIFY(waitForRun(w));
    QCOMPARE(w.LblExtractProgress->text(), plan::ProgressCaption(3, 3));

    // The next run cannot make its document folder: a file has its name.
    const QString blocked = newOutFolder();
    QFile blocker(blocked + QStringLiteral("/Three"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_services->messages.clear();
    m_services->folderAnswers << blocked;
    w.CmdProcess->click();
    QVERIFY(waitForRun(w));

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages.first().icon, QMessageBox::Warning);
    QCOMPARE(w.LblExtractProgress->text(), plan::ProgressCaption(0, 3));
}

void tst_windowstate::focusComesBackAfterRun_data() {
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("backToList"); // else back to CmdProcess itself
    QTest::newRow("mouse click, from the list") << "mouse" << true;
    QTest::newRow("Space on the focused button") << "space" << false;
    QTest::newRow("Enter on the focused button") << "enter" << false;
    QTest::newRow("mouse click, run refused at the replace question") << "mouse, keep" << true;
}

void tst_windowstate::focusComesBackAfterRun() {
    QFETCH(QString, press);
    QFETCH(bool, backToList);
    frmStep1& w = *m_window;
    QVERIFY(open(m_three, 3));
    w.OptExtractAll->click();
    const QString out = newOutFolder();
    if (press.endsWith(QLatin1String("keep"))) {
        QVERIFY(QDir().mkpath(out + QStringLiteral("/Three")));
        QVERIFY(QFile::copy(m_three, out + QStringLiteral("/Three/Three2.pdf")));
        m_services->messageAnswers << QMessageBox::No;
    }
    m_services->folderAnswers << out;
    QWidget* expected = backToList ? static_cast<QWidget*>(w.lv) : w.CmdProcess;
    if (backToList)
        w.lv->setFocus();
    else
        w.CmdProcess->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), expected);

    // Where the focus is while the run goes on: at its first step, or at
    // its question when it asks one first.
    QWidget* focusDuringRun = nullptr;
    const auto look = [&] {
        if (!focusDuringRun)
            focusDuringRun = QApplication::focusWidget();
    };
    actDuringRun(w, [&](const RunServices::Progress&) { look(); });
    m_services->onMessage = [&](const ScriptedServices::Message&) {
        if (w.runHost().isRunning())
            look();
    };
    if (press.startsWith(QLatin1String("mouse")))
        QTest::mouseClick(w.CmdProcess, Qt::LeftButton);
    else if (press == QLatin1String("space"))
        QTest::keyClick(w.CmdProcess, Qt::Key_Space);
    else
        QTest::keyClick(w.CmdProcess, Qt::Key_Return);
    QVERIFY(waitForRun(w));
    actDuringRun(w, nullptr);
    m_services->onMessage = nullptr;
    QVERIFY(!m_services->messages.isEmpty());
    QVERIFY(w.CmdProcess->isEnabled());

    QCOMPARE(m_services->folderTitles.size(), 1);
    // It moved on while the button was disabled, but not to Exit, where an
    // Enter meant for the run would ask to quit.
    QVERIFY2(focusDuringRun && focusDuringRun != w.CmdProcess && focusDuringRun != w.cmdEnd,
             focusDuringRun ? qPrintable(focusDuringRun->property("text").toString())
                            : "no focus seen");
    QTRY_COMPARE(QApplication::focusWidget(), expected);
}

void tst_windowstate::enterPressesFocusedButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Exit") << "exit" << Qt::Key_Return;
    QTest::newRow("Exit, Enter of the keypad") << "exit" << Qt::Key_Enter;
    QTest::newRow("Help Manual") << "help" << Qt::Key_Return;
    QTest::newRow("Select PDF File...") << "add" << Qt::Key_Return;
    QTest::newRow("Extract Pages") << "extract" << Qt::Key_Return;
    QTest::newRow("Extract Pages, disabled") << "extract disabled" << Qt::Key_Return;
}

void tst_windowstate::enterPressesFocusedButton() {
    QFETCH(QString, button);
    QFETCH(Qt::Key, key);
    frmStep1& w = *m_window;
    if (button != QLatin1String("extract disabled"))
        QVERIFY(open(m_three, 3));
    QPushButton* target = button == QLatin1String("exit")   ? w.cmdEnd
                          : button == QLatin1String("help") ? w.CmdHelp
                          : button == QLatin1String("add")  ? w.cmdAdd
                                                            : w.CmdProcess;
    m_services->messageAnswers << QMessageBox::No; // to the exit question
    w.OptExtractAll->click();
    target->setFocus(Qt::TabFocusReason);

    QTest::keyClick(target, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

    if (button == QLatin1String("exit")) {
        QCOMPARE(m_services->messages.size(), 1);
        QCOMPARE(m_services->messages.first().text,
                 QStringLiteral("Are you sure you want to exit now?"));
        QVERIFY(w.isVisible());
    } else if (button == QLatin1String("help")) {
        QCOMPARE(m_services->shellOpened.size(), 1);
    } else if (button == QLatin1String("add")) {
        QCOMPARE(m_services->openFilters.size(), 1);
    } else if (button == QLatin1String("extract")) {
        QCOMPARE(m_services->folderTitles.size(), 1);
    } else {
        QVERIFY(!w.CmdProcess->isEnabled());
        QVERIFY(m_services->folderTitles.isEmpty());
        QVERIFY(m_services->messages.isEmpty());
    }
}

QTEST_MAIN(tst_windowstate)
#include "tst_windowstate.moc"
