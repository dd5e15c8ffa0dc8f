// A run never replaces a file the user did not agree to lose, and can be
// stopped: the replace question before the first page, the same question for
// a file that a box ticked during the run would replace, and Escape during a
// run. Real engine on fixture PDFs in a temporary folder; the questions are
// answered by ScriptedServices, keys are pressed at the run's steps while its
// thread waits for them.

#include "frmStep1.h"

#include "EngineProbe.h"
#include "ExtractionPlan.h"
#include "PdfEngine.h"
#include "PdfFixtures.h"
#include "ScriptedServices.h"
#include "TestFiles.h"
#include "WindowProbe.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>
#include <QtTest>

#include <atomic>
#include <optional>

namespace {

enum class Mode { AllPages, SelectedPages, SingleFile };

} // namespace

Q_DECLARE_METATYPE(Mode)

class tst_runsafety : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void replaceQuestion_data();
    void replaceQuestion();
    void questionBeforeTheRewrite();
    void boxTickedDuringRunAsksAgain_data();
    void boxTickedDuringRunAsksAgain();
    void escapeStopsTheRun_data();
    void escapeStopsTheRun();
    void runWaitsForTheStopAnswer_data();
    void runWaitsForTheStopAnswer();
    void escapeWithoutARunAsksNothing();

private:
    // A window with a numbered document of pages pages, Report.pdf, open.
    bool openReport(int pages);
    // The document folder of the run: out/Report/.
    QString folder() const { return m_out + QStringLiteral("/Report/"); }
    // An earlier file of the user's at name in the document folder: a
    // 7-page PDF, unlike any page the run writes.
    void userFile(const QString& name);

    std::unique_ptr<QTemporaryDir> m_sandbox;
    QString m_document, m_out;
    std::optional<TmpDirOverride> m_tmpDir;
    std::unique_ptr<ScriptedServices> m_services;
    std::unique_ptr<frmStep1> m_window;
};

void tst_runsafety::init() {
    m_sandbox = std::make_unique<QTemporaryDir>();
    QVERIFY(m_sandbox->isValid());
    m_document = m_sandbox->filePath(QStringLiteral("Report.pdf"));
    m_out = m_sandbox->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(m_out));
    QVERIFY(QDir().mkpath(m_sandbox->filePath(QStringLiteral("tmp"))));
    m_tmpDir.emplace(m_sandbox->filePath(QStringLiteral("tmp")));
    m_services = std::make_unique<ScriptedServices>();
    m_window = std::make_unique<frmStep1>(*m_services);
    m_window->show();
}

void tst_runsafety::cleanup() {
    // A run that a failed check left going ends before its window does.
    if (m_window && m_window->runHost().isRunning()) {
        m_window->close();
        waitForRun(*m_window);
    }
    m_window.reset();
    m_services.reset();
    m_tmpDir.reset();
    m_sandbox.reset();
}

bool tst_runsafety::openReport(int pages) {
    fixtures::writeNumberedPages(m_document, pages);
    return openAndList(*m_window, m_document) && listedPages(*m_window) == pages &&
           m_window->CmdProcess->isEnabled();
}

void tst_runsafety::userFile(const QString& name) {
    QVERIFY(QDir().mkpath(folder()));
    fixtures::writeNumberedPages(folder() + name, 7);
}

void tst_runsafety::replaceQuestion_data() {
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QStringList>("existing"); // the user's files in the document folder
    QTest::addColumn<QMessageBox::StandardButton>("answer"); // NoButton: the default (Escape)
    QTest::addColumn<QString>("question");                   // empty: none asked
    QTest::addColumn<bool>("written");                       // the run wrote its files

    const QString two = QStringLiteral("2 files in %1 will be replaced. Replace them?");
    const QString one = QStringLiteral("1 file in %1 will be replaced. Replace it?");
    QTest::newRow("nothing to replace: no question")
        << Mode::AllPages << QList<int>{} << QStringList{QStringLiteral("notes.txt")}
        << QMessageBox::NoButton << QString() << true;
    QTest::newRow("all pages, Yes")
        << Mode::AllPages << QList<int>{}
        << QStringList{QStringLiteral("Report1.pdf"), QStringLiteral("Report3.pdf")}
        << QMessageBox::Yes << two << true;
    QTest::newRow("all pages, No")
        << Mode::AllPages << QList<int>{}
        << QStringList{QStringLiteral("Report1.pdf"), QStringLiteral("Report3.pdf")}
        << QMessageBox::No << two << false;
    QTest::newRow("all pages, Escape keeps them")
        << Mode::AllPages << QList<int>{} << QStringList{QStringLiteral("Report2.pdf")}
        << QMessageBox::NoButton << one << false;
    QTest::newRow("ticked pages only are counted")
        << Mode::SelectedPages << QList<int>{1, 3}
        << QStringList{QStringLiteral("Report2.pdf"), QStringLiteral("Report3.pdf")}
        << QMessageBox::Yes << one << true;
    QTest::newRow("single file, its name taken")
        << Mode::SingleFile << QList<int>{1, 3}
        << QStringList{QStringLiteral("Report_selected.pdf"), QStringLiteral("Report1.pdf")}
        << QMessageBox::No << one << false;
}

void tst_runsafety::replaceQuestion() {
    QFETCH(Mode, mode);
    QFETCH(QList<int>, ticked);
    QFETCH(QStringList, existing);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, question);
    QFETCH(bool, written);
    QVERIFY(openReport(3));
    frmStep1& w = *m_window;
    for (int page : ticked)
        setTicked(w, page);
    if (mode == Mode::AllPages)
        w.OptExtractAll->click();
    w.ChkAllinOne->setChecked(mode == Mode::SingleFile);
    QMap<QString, QByteArray> before;
    for (const QString& name : existing) {
        userFile(name);
        before.insert(name, sha256Of(folder() + name));
    }
    if (answer != QMessageBox::NoButton)
        m_services->messageAnswers << answer;
    // Not the caption a run of this document starts with.
    const QString captionBefore = w.LblExtractProgress->text();
    QVERIFY(captionBefore != plan::ProgressCaption(0, 3));
    QString captionAtQuestion;
    Qt::CursorShape pointerAtQuestion = Qt::BusyCursor;
    m_services->onMessage = [&](const ScriptedServices::Message&) {
        if (!captionAtQuestion.isEmpty())
            return;
        captionAtQuestion = w.LblExtractProgress->text();
        pointerAtQuestion = w.cursor().shape();
    };
    m_services->folderAnswers << m_out;

    w.CmdProcess->click();
    QVERIFY(waitForRun(w));

    QStringList shown;
    for (const auto& message : std::as_const(m_services->messages))
        shown << message.text;
    if (question.isEmpty()) {
        QCOMPARE(shown, QStringList{QString::fromLatin1(plan::CompletionMessage)});
    } else {
        const auto& asked = m_services->messages.first();
        QCOMPARE(asked.text, question.arg(QDir::toNativeSeparators(folder())));
        QCOMPARE(asked.icon, QMessageBox::Question);
        QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked.defaultButton, QMessageBox::No);
        // Asked before the run begins: the caption says what is going on,
        // and the pointer is the usual one while the user is asked.
        QCOMPARE(captionAtQuestion, QStringLiteral("Looking at the files in the folder..."));
        QCOMPARE(pointerAtQuestion, Qt::ArrowCursor);
        QCOMPARE(m_services->messages.size(), written ? 2 : 1);
    }

    QStringList outputs;
    if (mode == Mode::SingleFile)
        outputs << QStringLiteral("Report_selected.pdf");
    else
        for (int page : mode == Mode::AllPages ? QList<int>{1, 2, 3} : ticked)
            outputs << QStringLiteral("Report%1.pdf").arg(page);
    for (const QString& name : outputs) {
        const bool wasThere = before.contains(name);
        const QString path = folder() + name;
        if (written) {
            QCOMPARE(pagesOf(path), mode == Mode::SingleFile ? int(ticked.size()) : 1);
        } else if (wasThere) {
            QCOMPARE(sha256Of(path), before.value(name)); // kept as it was
        } else {
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        }
    }
    // Files the run does not write are never touched.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!outputs.contains(it.key()))
            QCOMPARE(sha256Of(folder() + it.key()), it.value());

    QVERIFY(w.CmdProcess->isEnabled());
    QVERIFY(w.cmdAdd->isEnabled());
    QCOMPARE(m_services->shellOpened.size(), written ? 1 : 0);
    // A run that No ended leaves the caption as it was; the pointer is the
    // usual one again.
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(w.LblExtractProgress->text(),
             written ? plan::ProgressCaption(mode == Mode::SelectedPages ? ticked.last() : 3, 3)
                     : captionBefore);
}

void tst_runsafety::questionBeforeTheRewrite() {
    // A damaged document is rewritten before its pages are copied; a No
    // comes before that too, so nothing at all is written.
    fixtures::writeDamaged(m_document, 2);
    {
        PdfEngine engine(PdfEngine::Previews::None);
        engine.OpenDocument(m_document, QString());
        QCOMPARE(engine.QueryDocumentInfo(PdfEngine::InfoLoadStatus), PdfEngine::LoadedRepaired);
    }
    QVERIFY(openAndList(*m_window, m_document));
    m_window->OptExtractAll->click();
    userFile(QStringLiteral("Report1.pdf"));
    m_services->folderAnswers << m_out;
    m_services->messageAnswers << QMessageBox::No;

    m_window->CmdProcess->click();
    QVERIFY(waitForRun(*m_window));

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages.first().icon, QMessageBox::Question);
    QCOMPARE(m_window->session().path(), m_document);
    QVERIFY(m_window->tempFolderPath().isEmpty());
    QCOMPARE(pagesOf(folder() + QStringLiteral("Report1.pdf")), 7);
}

void tst_runsafety::boxTickedDuringRunAsksAgain_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Yes: replaced") << QMessageBox::Yes;
    QTest::newRow("No: kept, the run goes on") << QMessageBox::No;
}

void tst_runsafety::boxTickedDuringRunAsksAgain() {
    QFETCH(QMessageBox::StandardButton, answer);
    QVERIFY(openReport(5));
    frmStep1& w = *m_window;
    setTicked(w, 1);
    setTicked(w, 5);
    userFile(QStringLiteral("Report4.pdf")); // not ticked when the run starts
    const QByteArray before = sha256Of(folder() + QStringLiteral("Report4.pdf"));
    bool ticked = false;
    actDuringRun(w, [&](const RunServices::Progress& progress) {
        if (progress.page == 1) {
            ticked = true;
            setTicked(w, 4);
        }
    });
    m_services->messageAnswers << answer;
    m_services->folderAnswers << m_out;

    w.CmdProcess->click();
    QVERIFY(waitForRun(w));
    actDuringRun(w, nullptr);

    QVERIFY(ticked);
    QCOMPARE(m_services->messages.size(), 2);
    const auto& asked = m_services->messages.first();
    QCOMPARE(asked.text, QStringLiteral("Report4.pdf in %1 will be replaced. Replace it?")
                             .arg(QDir::toNativeSeparators(folder())));
    QCOMPARE(asked.defaultButton, QMessageBox::No);
    QCOMPARE(m_services->messages.last().text, QString::fromLatin1(plan::CompletionMessage));
    if (answer == QMessageBox::Yes)
        QCOMPARE(pagesOf(folder() + QStringLiteral("Report4.pdf")), 1);
    else
        QCOMPARE(sha256Of(folder() + QStringLiteral("Report4.pdf")), before);
    QCOMPARE(pagesOf(folder() + QStringLiteral("Report1.pdf")), 1);
    QCOMPARE(pagesOf(folder() + QStringLiteral("Report5.pdf")), 1);
    QCOMPARE(w.LblExtractProgress->text(), plan::ProgressCaption(5, 5));
}

void tst_runsafety::escapeStopsTheRun_data() {
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Yes: ends after the page in hand")
        << Mode::AllPages << QMessageBox::Yes
        << QStringList{QStringLiteral("Report1.pdf"), QStringLiteral("Report2.pdf")}
        << plan::ProgressCaption(2, 5);
    QTest::newRow("No: the run goes on")
        << Mode::AllPages << QMessageBox::No
        << QStringList{QStringLiteral("Report1.pdf"), QStringLiteral("Report2.pdf"),
                       QStringLiteral("Report3.pdf"), QStringLiteral("Report4.pdf"),
                       QStringLiteral("Report5.pdf")}
        << plan::ProgressCaption(5, 5);
    QTest::newRow("selected pages, Yes")
        << Mode::SelectedPages << QMessageBox::Yes
        << QStringList{QStringLiteral("Report1.pdf"), QStringLiteral("Report2.pdf")}
        << plan::ProgressCaption(2, 5);
    QTest::newRow("single file, Yes before it is written")
        << Mode::SingleFile << QMessageBox::Yes << QStringList{} << plan::ProgressCaption(0, 5);
}

void tst_runsafety::escapeStopsTheRun() {
    QFETCH(Mode, mode);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QStringList, files);
    QFETCH(QString, caption);
    QVERIFY(openReport(5));
    frmStep1& w = *m_window;
    if (mode == Mode::AllPages) {
        w.OptExtractAll->click();
    } else {
        for (int page = 1; page <= 5; ++page)
            setTicked(w, page);
        w.ChkAllinOne->setChecked(mode == Mode::SingleFile);
    }
    // Escape goes to whichever control has the focus during the run.
    // The single file is written after the run's start, the others page by page.
    const int escapeAtPage = mode == Mode::SingleFile ? 0 : 2;
    bool pressed = false;
    bool busyAtEscape = false;
    actDuringRun(w, [&](const RunServices::Progress& progress) {
        if (pressed || progress.page != escapeAtPage)
            return;
        pressed = true;
        busyAtEscape = !w.CmdProcess->isEnabled() && !w.cmdAdd->isEnabled();
        QTest::keyClick(w.lv, Qt::Key_Escape);
    });
    m_services->messageAnswers << answer;
    m_services->folderAnswers << m_out;

    w.CmdProcess->click();
    QVERIFY(waitForRun(w));
    actDuringRun(w, nullptr);

    QVERIFY(pressed);
    QVERIFY(busyAtEscape);
    const auto& asked = m_services->messages.first();
    QCOMPARE(asked.text, QStringLiteral("Stop the extraction? The pages already written stay."));
    QCOMPARE(asked.icon, QMessageBox::Question);
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(asked.defaultButton, QMessageBox::Yes);
    if (answer == QMessageBox::Yes) {
        // No completion message, no folder opened: the run did not complete.
        QCOMPARE(m_services->messages.size(), 1);
        QVERIFY(m_services->shellOpened.isEmpty());
    } else {
        QCOMPARE(m_services->messages.size(), 2);
        QCOMPARE(m_services->messages.last().text, QString::fromLatin1(plan::CompletionMessage));
    }
    QCOMPARE(QDir(folder()).entryList(QDir::Files, QDir::Name), files);
    for (const QString& name : files)
        QCOMPARE(pagesOf(folder() + name), 1);
    QCOMPARE(w.LblExtractProgress->text(), caption);
    // A stopped run's caption has a picture of its own, not the tick of one
    // that completed.
    const QString stopped = answer == QMessageBox::Yes ? QStringLiteral("Extraction stopped")
                                                       : QStringLiteral("Extraction progress");
    QCOMPARE(w.Image2->accessibleName(), stopped);
    const QImage tick = QIcon(QStringLiteral(":/icons/tick.svg")).pixmap(16, 16).toImage();
    QCOMPARE(w.Image2->pixmap().toImage() == tick, answer != QMessageBox::Yes);
    QVERIFY(w.CmdProcess->isEnabled());
    QVERIFY(w.cmdAdd->isEnabled());

    // The next run starts afresh and writes what is ticked.
    if (answer == QMessageBox::Yes) {
        m_services->messages.clear();
        m_services->messageAnswers << QMessageBox::Yes; // replace the pages written
        m_services->folderAnswers << m_out;
        w.CmdProcess->click();
        QVERIFY(waitForRun(w));
        QCOMPARE(m_services->messages.last().text, QString::fromLatin1(plan::CompletionMessage));
        QCOMPARE(QDir(folder()).entryList(QDir::Files).size(), mode == Mode::SingleFile ? 1 : 5);
        // The tick again: this run completed.
        QCOMPARE(w.Image2->accessibleName(), QStringLiteral("Extraction progress"));
    }
}

void tst_runsafety::runWaitsForTheStopAnswer_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Yes: ends where it was when Escape came") << QMessageBox::Yes;
    QTest::newRow("No: the run goes on") << QMessageBox::No;
}

// Escape pressed while the run goes on (not at a step it waits at): the run
// waits while the question is open, so that the page in hand is the last
// one a Yes leaves, however long the question is read.
void tst_runsafety::runWaitsForTheStopAnswer() {
    QFETCH(QMessageBox::StandardButton, answer);
    constexpr int pages = 60;
    QVERIFY(openReport(pages));
    frmStep1& w = *m_window;
    w.OptExtractAll->click();
    std::atomic<bool> escapeSent{false};
    w.runHost().onRunThread = [&](const RunServices::Progress& progress) {
        // Pages slow enough that the run is far from its end when Escape
        // comes; Escape sent without waiting for it.
        if (progress.page > 0)
            QThread::msleep(5);
        if (progress.page == 2 && !escapeSent.exchange(true))
            postToMainThread([&w] { QTest::keyClick(w.lv, Qt::Key_Escape); });
    };
    QStringList atQuestion, afterReading;
    m_services->onMessage = [&](const ScriptedServices::Message& message) {
        if (message.icon != QMessageBox::Question)
            return;
        atQuestion = filesIn(folder());
        // The user reads the question; the window's events go on meanwhile.
        QTest::qWait(300);
        afterReading = filesIn(folder());
    };
    m_services->messageAnswers << answer;
    m_services->folderAnswers << m_out;

    w.CmdProcess->click();
    QVERIFY(waitForRun(w));
    w.runHost().onRunThread = nullptr;

    QCOMPARE(m_services->messages.first().text,
             QStringLiteral("Stop the extraction? The pages already written stay."));
    QVERIFY(!atQuestion.isEmpty());
    // Nothing named while it was open but the page in hand.
    QVERIFY2(afterReading.size() - atQuestion.size() <= 1,
             qPrintable(QStringLiteral("%1 files at the question, %2 after it")
                            .arg(atQuestion.size())
                            .arg(afterReading.size())));
    const QStringList written = QDir(folder()).entryList(QDir::Files, QDir::Name);
    if (answer == QMessageBox::Yes) {
        QCOMPARE(written.size(), afterReading.size());
        QVERIFY(written.size() < pages);
        QCOMPARE(m_services->messages.size(), 1);
        QCOMPARE(w.LblExtractProgress->text(), plan::ProgressCaption(int(written.size()), pages));
    } else {
        QCOMPARE(written.size(), pages);
        QCOMPARE(m_services->messages.size(), 2);
        QCOMPARE(m_services->messages.last().text, QString::fromLatin1(plan::CompletionMessage));
    }
    QVERIFY(w.CmdProcess->isEnabled());
}

void tst_runsafety::escapeWithoutARunAsksNothing() {
    QVERIFY(openReport(2));
    QTest::keyClick(m_window->lv, Qt::Key_Escape);
    QTest::keyClick(m_window->cmdEnd, Qt::Key_Escape);
    QVERIFY(m_services->messages.isEmpty());
    QVERIFY(m_window->isVisible());
}

QTEST_MAIN(tst_runsafety)
#include "tst_runsafety.moc"
