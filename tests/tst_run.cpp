// The extraction run of the window, end to end: the real engine on fixture
// documents in a temporary folder, the folder picker and message boxes
// answered by ScriptedServices, and actions during the run taken at its steps
// (its start and each page written) while the run's thread waits for them.

#include "frmStep1.h"

#include "AppInfo.h"
#include "ExtractionPlan.h"
#include "PdfEngine.h"
#include "PdfFixtures.h"
#include "PeerTools.h"
#include "ScriptedServices.h"
#include "TestFiles.h"
#include "WindowProbe.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Empty when output is a whole PDF of exactly pages.size() pages whose page k
// renders like page pages[k] of source; else what is wrong. Both open with password.
QString checkPagesLike(const QString& output, const QString& source, const QList<int>& pages,
                       const QString& password = {}) {
    QString error;
    const QString passwordArgument = QStringLiteral("--password=") + password;
    if (!runTool(QStringLiteral("qpdf"), {passwordArgument, QStringLiteral("--check"), output},
                 nullptr, &error))
        return error;
    QByteArray count;
    if (!runTool(QStringLiteral("qpdf"),
                 {passwordArgument, QStringLiteral("--show-npages"), output}, &count, &error))
        return error;
    if (count.trimmed().toInt() != pages.size())
        return QStringLiteral("%1 has %2 pages, expected %3")
            .arg(output, QString::fromLatin1(count.trimmed()))
            .arg(pages.size());
    for (int k = 0; k < pages.size(); ++k) {
        const QImage got = renderWithPdftoppm(output, k + 1, 24, password);
        const QImage want = renderWithPdftoppm(source, pages[k], 24, password);
        if (got.isNull() || want.isNull())
            return QStringLiteral("cannot render %1 page %2 or %3 page %4")
                .arg(output)
                .arg(k + 1)
                .arg(source)
                .arg(pages[k]);
        if (!looksAlike(got, want))
            return QStringLiteral("%1 page %2 does not render like %3 page %4")
                .arg(output)
                .arg(k + 1)
                .arg(source)
                .arg(pages[k]);
    }
    return {};
}

QString caption(int page, int pageCount) {
    return plan::ProgressCaption(page, pageCount);
}

// One window with a document open, and what a run in it showed.
struct Session {
    ScriptedServices services;
    frmStep1 window{services};

    QString watched;                // folder whose new files are recorded in order
    QStringList filesInOrder;       // files of watched in the order they appeared
    QStringList captions;           // each new caption of LblExtractProgress, but:
    bool lookedAtTheFolder = false; // the caption said the folder's files were looked at
    int steps = 0;                  // steps of the run acted at
    bool busyAtEveryStep = true;    // CmdProcess and cmdAdd disabled at every step
    // Called at every step of the run, on the window's thread.
    std::function<void(const RunServices::Progress&)> duringRun;
    QString lastCaption;

    ~Session() {
        // A run that a failed check left going ends before its window does.
        if (window.runHost().isRunning()) {
            window.close();
            waitForRun(window);
        }
    }

    void observe() {
        const QString text = window.LblExtractProgress->text();
        if (text == QLatin1String("Looking at the files in the folder..."))
            lookedAtTheFolder = true;
        else if (text != lastCaption)
            captions << text;
        lastCaption = text;
        if (!watched.isEmpty())
            for (const QString& file : filesUnder(watched))
                if (!filesInOrder.contains(file))
                    filesInOrder << file;
    }

    // Presses CmdProcess with destination as the folder picker's answer (an
    // empty destination cancels the picker) and waits until the run has
    // ended and its message been answered. A step's caption reaches the
    // window before the next step is acted at: the captions seen at the steps
    // and at the end are every caption the run showed, in order.
    void run(const QString& destination) {
        if (!destination.isEmpty())
            services.folderAnswers << destination;
        watched = destination;
        lastCaption = window.LblExtractProgress->text();
        actDuringRun(window, [this](const RunServices::Progress& progress) {
            ++steps;
            busyAtEveryStep =
                busyAtEveryStep && !window.CmdProcess->isEnabled() && !window.cmdAdd->isEnabled();
            observe();
            if (duringRun)
                duringRun(progress);
        });
        services.onMessage = [this](const ScriptedServices::Message&) {
            observe();
        };
        window.CmdProcess->click();
        QVERIFY(waitForRun(window));
        observe();
        actDuringRun(window, nullptr);
        services.onMessage = nullptr;
    }

    void tick(int page) { setTicked(window, page); }
};

// Calls painted at every paint of widget while it lives.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* widget, std::function<void()> painted)
        : m_widget(widget), m_painted(std::move(painted)) {
        widget->installEventFilter(this);
    }
    ~PaintWatch() override { m_widget->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_widget && event->type() == QEvent::Paint)
            m_painted();
        return false;
    }

private:
    QWidget* m_widget;
    std::function<void()> m_painted;
};

// How the document at path loads on its own: 3 for a damaged one that had to
// be reconstructed.
int loadStatus(const QString& path) {
    PdfEngine engine(PdfEngine::Previews::None);
    engine.OpenDocument(path, QString());
    return engine.QueryDocumentInfo(PdfEngine::InfoLoadStatus);
}

} // namespace

class tst_run : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_sandbox;
    std::optional<TmpDirOverride> m_tmpDir;

    QString path(const QString& relative) const { return m_sandbox->filePath(relative); }

    // A window with the document at documentPath open and listed.
    std::unique_ptr<Session> open(const QString& documentPath, int expectedRows) {
        auto session = std::make_unique<Session>();
        session->window.show();
        if (!openAndList(session->window, documentPath) ||
            listedPages(session->window) != expectedRows ||
            !session->window.CmdProcess->isEnabled()) {
            qWarning("%s was not listed with %d rows", qPrintable(documentPath), expectedRows);
            return nullptr;
        }
        return session;
    }

    // A document of pages numbered pages at sandbox/doc/name.
    QString numbered(const QString& name, int pages) {
        QDir().mkpath(path(QStringLiteral("doc")));
        const QString document = path(QStringLiteral("doc/") + name);
        fixtures::writeNumberedPages(document, pages);
        return document;
    }

    QString outFolder(const QString& name = QStringLiteral("out")) {
        QDir().mkpath(path(name));
        return path(name);
    }

private slots:
    void init() {
        m_sandbox = std::make_unique<QTemporaryDir>();
        QVERIFY(m_sandbox->isValid());
        m_tmpDir.emplace();
    }
    void cleanup() {
        m_tmpDir.reset();
        m_sandbox.reset();
    }

    void allPages_data() {
        QTest::addColumn<bool>("singleFileTicked");
        QTest::newRow("one file per page") << false;
        QTest::newRow("single-file box ticked, ignored for all pages") << true;
    }
    void allPages() {
        QFETCH(bool, singleFileTicked);
        const QString document = numbered(QStringLiteral("Report.pdf"), 3);
        auto s = open(document, 3);
        QVERIFY(s);
        s->window.ChkAllinOne->setChecked(singleFileTicked);
        s->window.OptExtractAll->click();
        const QString out = outFolder();

        s->run(out);

        QCOMPARE(s->services.folderTitles, QStringList{QStringLiteral("Choose Folder to Save...")});
        const QStringList expected{QStringLiteral("Report/Report1.pdf"),
                                   QStringLiteral("Report/Report2.pdf"),
                                   QStringLiteral("Report/Report3.pdf")};
        QCOMPARE(s->filesInOrder, expected);
        QCOMPARE(filesUnder(out), expected);
        for (int page = 1; page <= 3; ++page) {
            const QString error = checkPagesLike(
                out + QStringLiteral("/Report/Report%1.pdf").arg(page), document, {page});
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        // Said at once, before the first page: the folder's files are looked at.
        QVERIFY(s->lookedAtTheFolder);
        QCOMPARE(s->captions,
                 QStringList({caption(0, 3), caption(1, 3), caption(2, 3), caption(3, 3)}));
        QCOMPARE(s->window.LblExtractProgress->text(), caption(3, 3));

        QCOMPARE(s->services.messages.size(), 1);
        const auto& done = s->services.messages.first();
        QCOMPARE(done.icon, QMessageBox::Information);
        QCOMPARE(done.text, QString::fromLatin1(plan::CompletionMessage));
        QCOMPARE(done.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(s->services.shellOpened, QStringList{out + QStringLiteral("/Report/")});
        QCOMPARE(s->window.runHost().outFolder(), out + QStringLiteral("/Report/"));

        QVERIFY(s->steps > 0);
        QVERIFY(s->busyAtEveryStep);
        QVERIFY(!s->window.session().hasEngine());
        QVERIFY(s->window.CmdProcess->isEnabled());
        QVERIFY(s->window.cmdAdd->isEnabled());
    }

    void selectedRows() {
        const QString document = numbered(QStringLiteral("Report.pdf"), 12);
        auto s = open(document, 12);
        QVERIFY(s);
        s->tick(2);
        s->tick(5);
        const QString out = outFolder();

        s->run(out);

        QCOMPARE(filesUnder(out), QStringList({QStringLiteral("Report/Report2.pdf"),
                                               QStringLiteral("Report/Report5.pdf")}));
        for (int page : {2, 5}) {
            const QString error = checkPagesLike(
                out + QStringLiteral("/Report/Report%1.pdf").arg(page), document, {page});
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        QCOMPARE(s->captions, QStringList({caption(0, 12), caption(2, 12), caption(5, 12)}));
        QCOMPARE(s->services.messages.size(), 1);
        QCOMPARE(s->services.messages.first().text, QString::fromLatin1(plan::CompletionMessage));
        QCOMPARE(s->services.shellOpened, QStringList{out + QStringLiteral("/Report/")});
        // The rows keep their boxes.
        QVERIFY(isTicked(s->window, 2));
        QVERIFY(!isTicked(s->window, 3));
    }

    // Nothing to write: said before the folder picker, and nothing else happens.
    void nothingToExtract_data() {
        QTest::addColumn<bool>("allPages");
        QTest::newRow("selected pages, none ticked") << false;
        QTest::newRow("all pages of a document without pages") << true;
    }
    void nothingToExtract() {
        QFETCH(bool, allPages);
        QDir().mkpath(path(QStringLiteral("doc")));
        QString document;
        std::unique_ptr<Session> s;
        if (allPages) {
            document = path(QStringLiteral("doc/Empty.pdf"));
            QString error;
            QVERIFY2(runTool(QStringLiteral("qpdf"), {QStringLiteral("--empty"), document}, nullptr,
                             &error),
                     qPrintable(error));
            s = std::make_unique<Session>();
            s->window.show();
            QVERIFY(openAndList(s->window, document));
            if (!s->window.CmdProcess->isEnabled())
                QSKIP("a document without pages is not offered for extraction");
            s->window.OptExtractAll->click();
        } else {
            document = numbered(QStringLiteral("Report.pdf"), 3);
            s = open(document, 3);
            QVERIFY(s);
        }
        const QString out = outFolder();
        const QString captionBefore = s->window.LblExtractProgress->text();
        QSignalSpy started(&s->window.runHost(), &RunHost::started);

        s->run(out);

        QCOMPARE(s->services.messages.size(), 1);
        QCOMPARE(s->services.messages.first().icon, QMessageBox::Information);
        QVERIFY2(s->services.messages.first().text.contains(QLatin1String("no pages to extract")),
                 qPrintable(s->services.messages.first().text));
        QVERIFY(s->services.folderTitles.isEmpty());
        QCOMPARE(started.size(), 0);
        QCOMPARE(s->steps, 0);
        QVERIFY(filesUnder(out).isEmpty());
        QVERIFY(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        QCOMPARE(s->window.LblExtractProgress->text(), captionBefore);
        QVERIFY(s->services.shellOpened.isEmpty());
        QVERIFY(s->window.runHost().outFolder().isEmpty());
        QVERIFY(s->window.session().hasEngine());
        QVERIFY(s->window.CmdProcess->isEnabled());
    }

    // A box ticked during the run on a row ahead is written; a row chosen
    // for its preview during the run changes no written page.
    void tickedDuringRun() {
        const QString document = numbered(QStringLiteral("Report.pdf"), 5);
        auto s = open(document, 5);
        QVERIFY(s);
        s->tick(1);
        s->duringRun = [&](const RunServices::Progress& progress) {
            if (progress.page == 1) {
                s->tick(4);
                selectPage(s->window, 3);
            }
        };
        const QString out = outFolder();

        s->run(out);

        QCOMPARE(filesUnder(out), QStringList({QStringLiteral("Report/Report1.pdf"),
                                               QStringLiteral("Report/Report4.pdf")}));
        const QString error =
            checkPagesLike(out + QStringLiteral("/Report/Report4.pdf"), document, {4});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(s->captions, QStringList({caption(0, 5), caption(1, 5), caption(4, 5)}));
    }

    // A damaged document is copied, repaired, into a folder of its own in the
    // temporary folder; the document here lies in the temporary folder itself.
    void rewriteCase() {
        const QString temp = path(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temp));
        m_tmpDir->set(temp);
        const QString document = temp + QStringLiteral("/Broken.pdf");
        fixtures::writeDamaged(document, 3);
        const QByteArray sourceHash = sha256Of(document);
        QCOMPARE(loadStatus(document), 3);

        QStringList copies;
        std::vector<std::unique_ptr<Session>> sessions; // each keeps its copy while it lives
        for (const QString& outName : {QStringLiteral("out"), QStringLiteral("out2")}) {
            sessions.push_back(open(document, 3));
            Session* s = sessions.back().get();
            QVERIFY(s);
            s->window.OptExtractAll->click();
            const QString out = outFolder(outName);

            s->run(out);

            QCOMPARE(s->services.messages.size(), 1);
            QCOMPARE(s->services.messages.first().text,
                     QString::fromLatin1(plan::CompletionMessage));
            const QString copy = s->window.session().path();
            const QFileInfo copyInfo(copy);
            QCOMPARE(copyInfo.fileName(), QStringLiteral("Broken.pdf"));
            QVERIFY(copyInfo.isFile());
            // temp/<the window's own folder>/<the copy's folder>/Broken.pdf
            QCOMPARE(QFileInfo(copyInfo.absolutePath()).absolutePath() + QLatin1Char('/'),
                     s->window.tempFolderPath());
            QCOMPARE(QFileInfo(s->window.tempFolderPath().chopped(1)).absolutePath(),
                     QFileInfo(temp).absoluteFilePath());
            QCOMPARE(sha256Of(document), sourceHash);
            for (const QString& earlier : copies) {
                QVERIFY(QFileInfo(earlier).absolutePath() != copyInfo.absolutePath());
                QVERIFY(QFileInfo(earlier).isFile());
            }
            copies << copy;

            QCOMPARE(filesUnder(out), QStringList({QStringLiteral("Broken/Broken1.pdf"),
                                                   QStringLiteral("Broken/Broken2.pdf"),
                                                   QStringLiteral("Broken/Broken3.pdf")}));
            for (int page = 1; page <= 3; ++page) {
                const QString error = checkPagesLike(
                    out + QStringLiteral("/Broken/Broken%1.pdf").arg(page), copy, {page});
                QVERIFY2(error.isEmpty(), qPrintable(error));
            }
        }
    }

    // The password given when the document was opened serves every page;
    // the pages keep the document's encryption.
    void passwordDocument() {
        QDir().mkpath(path(QStringLiteral("doc")));
        const QString document = path(QStringLiteral("doc/Locked.pdf"));
        fixtures::writeEncrypted(document, 2, QStringLiteral("user"), QStringLiteral("owner"));
        auto s = std::make_unique<Session>();
        s->services.passwordAnswers << QStringLiteral("user");
        s->window.show();
        QVERIFY(openAndList(s->window, document));
        QCOMPARE(listedPages(s->window), 2);
        s->window.OptExtractAll->click();
        const QString out = outFolder();

        s->run(out);

        QCOMPARE(filesUnder(out), QStringList({QStringLiteral("Locked/Locked1.pdf"),
                                               QStringLiteral("Locked/Locked2.pdf")}));
        for (int page = 1; page <= 2; ++page) {
            const QString output = out + QStringLiteral("/Locked/Locked%1.pdf").arg(page);
            const QString error = checkPagesLike(output, document, {page}, QStringLiteral("user"));
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QString unused;
            QVERIFY2(!runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), output},
                              nullptr, &unused),
                     "a page opens without the password");
        }
        QCOMPARE(s->services.messages.size(), 1);
        QCOMPARE(s->services.messages.first().text, QString::fromLatin1(plan::CompletionMessage));
    }

    void documentNames_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("documentFolder");
        QTest::addColumn<QStringList>("outputs");
        QTest::newRow("tail twice, nested folders")
            << QStringLiteral("Invoice.pdf (copy).pdf") << QStringLiteral("Invoice/ (copy)/")
            << QStringList{QStringLiteral("Invoice/ (copy)/Invoice (copy)1.pdf"),
                           QStringLiteral("Invoice/ (copy)/Invoice (copy)2.pdf")};
        QTest::newRow("upper-case extension")
            << QStringLiteral("scan.PDF") << QStringLiteral("scan/")
            << QStringList{QStringLiteral("scan/scan1.pdf"), QStringLiteral("scan/scan2.pdf")};
        QTest::newRow("tail twice in a row")
            << QStringLiteral("notes.pdf.pdf") << QStringLiteral("notes//")
            << QStringList{QStringLiteral("notes/notes1.pdf"), QStringLiteral("notes/notes2.pdf")};
    }
    void documentNames() {
        QFETCH(QString, fileName);
        QFETCH(QString, documentFolder);
        QFETCH(QStringList, outputs);
        const QString document = numbered(fileName, 2);
        auto s = open(document, 2);
        QVERIFY(s);
        s->window.OptExtractAll->click();
        const QString out = outFolder();

        s->run(out);

        QCOMPARE(filesUnder(out), outputs);
        for (int page = 1; page <= 2; ++page) {
            const QString error =
                checkPagesLike(out + QLatin1Char('/') + outputs[page - 1], document, {page});
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        QCOMPARE(s->services.shellOpened, QStringList{out + QLatin1Char('/') + documentFolder});
    }

    void pickerCancelled() {
        const QString document = numbered(QStringLiteral("Report.pdf"), 3);
        auto s = open(document, 3);
        QVERIFY(s);
        s->tick(1);
        const QString captionBefore = s->window.LblExtractProgress->text();
        QSignalSpy started(&s->window.runHost(), &RunHost::started);

        s->run(QString());

        QCOMPARE(s->services.folderTitles.size(), 1);
        QVERIFY(s->services.messages.isEmpty());
        QCOMPARE(started.size(), 0);
        QCOMPARE(s->steps, 0);
        QCOMPARE(s->window.LblExtractProgress->text(), captionBefore);
        QVERIFY(s->window.runHost().outFolder().isEmpty());
        QCOMPARE(s->window.session().path(), document);
        QVERIFY(s->window.session().hasEngine());
        QVERIFY(s->window.CmdProcess->isEnabled());
        QVERIFY(s->window.cmdAdd->isEnabled());
        QVERIFY(s->services.shellOpened.isEmpty());
        QCOMPARE(filesUnder(path(QStringLiteral("doc"))),
                 QStringList{QStringLiteral("Report.pdf")});
    }

    void singleCombinedFile() {
        const QString document = numbered(QStringLiteral("Report.pdf"), 9);
        auto s = open(document, 9);
        QVERIFY(s);
        s->tick(9);
        s->tick(2);
        s->tick(5);
        s->window.ChkAllinOne->setChecked(true);
        const QString out = outFolder();

        s->run(out);

        QCOMPARE(filesUnder(out), QStringList{QStringLiteral("Report/Report_selected.pdf")});
        const QString error = checkPagesLike(out + QStringLiteral("/Report/Report_selected.pdf"),
                                             document, {2, 5, 9});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(s->captions,
                 QStringList({caption(0, 9), caption(2, 9), caption(5, 9), caption(9, 9)}));
        QCOMPARE(s->services.messages.size(), 1);
        QCOMPARE(s->services.messages.first().icon, QMessageBox::Information);
        QCOMPARE(s->services.messages.first().text, QString::fromLatin1(plan::CompletionMessage));
        QCOMPARE(s->services.shellOpened, QStringList{out + QStringLiteral("/Report/")});
        QVERIFY(!s->window.session().hasEngine());
        QVERIFY(s->window.CmdProcess->isEnabled());
    }

    // Files already in the document folder stay; a page of the same name is
    // replaced by a whole new file.
    void existingDocumentFolder() {
        const QString document = numbered(QStringLiteral("Report.pdf"), 3);
        auto s = open(document, 3);
        QVERIFY(s);
        s->window.OptExtractAll->click();
        const QString out = outFolder();
        QVERIFY(QDir().mkpath(out + QStringLiteral("/Report")));
        writeBytes(out + QStringLiteral("/Report/keep.txt"), "keep me");
        fixtures::writeNumberedPages(out + QStringLiteral("/Report/Report2.pdf"), 5);
        s->services.messageAnswers << QMessageBox::Yes; // replace it

        s->run(out);

        QCOMPARE(
            filesUnder(out),
            QStringList({QStringLiteral("Report/Report1.pdf"), QStringLiteral("Report/Report2.pdf"),
                         QStringLiteral("Report/Report3.pdf"), QStringLiteral("Report/keep.txt")}));
        QFile keep(out + QStringLiteral("/Report/keep.txt"));
        QVERIFY(keep.open(QIODevice::ReadOnly));
        QCOMPARE(keep.readAll(), QByteArray("keep me"));
        for (int page = 1; page <= 3; ++page) {
            const QString error = checkPagesLike(
                out + QStringLiteral("/Report/Report%1.pdf").arg(page), document, {page});
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        QCOMPARE(s->services.messages.size(), 2); // the replace question, then done
    }

    // A failure ends the run with one warning naming the page; the pages
    // written stay, the window is usable again.
    void failureEndsRun_data() {
        QTest::addColumn<bool>("sourceRemoved");
        QTest::addColumn<int>("failingPage");
        QTest::newRow("document folder blocked by a file") << false << 1;
        QTest::newRow("document removed after page 1") << true << 2;
    }
    void failureEndsRun() {
        QFETCH(bool, sourceRemoved);
        QFETCH(int, failingPage);
        const QString document = numbered(QStringLiteral("Report.pdf"), 3);
        const QString reference = path(QStringLiteral("reference.pdf"));
        QVERIFY(QFile::copy(document, reference));
        auto s = open(document, 3);
        QVERIFY(s);
        s->window.OptExtractAll->click();
        const QString out = outFolder();
        const QString blocker = out + QStringLiteral("/Report");
        if (sourceRemoved) {
            s->duringRun = [&](const RunServices::Progress& progress) {
                if (progress.page == 1)
                    QVERIFY(QFile::remove(document));
            };
        } else {
            writeBytes(blocker, "not a folder");
        }

        s->run(out);

        QCOMPARE(s->services.messages.size(), 1);
        const auto& warning = s->services.messages.first();
        QCOMPARE(warning.icon, QMessageBox::Warning);
        QVERIFY2(warning.text.contains(QStringLiteral("Page %1 ").arg(failingPage)),
                 qPrintable(warning.text));
        if (!sourceRemoved)
            QVERIFY2(warning.text.contains(QDir::toNativeSeparators(blocker)),
                     qPrintable(warning.text));
        QVERIFY(s->services.shellOpened.isEmpty());
        QVERIFY(s->window.CmdProcess->isEnabled());
        QVERIFY(s->window.cmdAdd->isEnabled());

        if (sourceRemoved) {
            // Page 2 never made it, so it is not counted.
            QCOMPARE(s->window.LblExtractProgress->text(), caption(1, 3));
            QCOMPARE(filesUnder(out), QStringList{QStringLiteral("Report/Report1.pdf")});
            const QString error =
                checkPagesLike(out + QStringLiteral("/Report/Report1.pdf"), reference, {1});
            QVERIFY2(error.isEmpty(), qPrintable(error));
        } else {
            // This run's own count, though no page was written.
            QCOMPARE(s->window.LblExtractProgress->text(), caption(0, 3));
            QCOMPARE(filesUnder(out), QStringList{QStringLiteral("Report")});
            // Once the way is clear, the same window runs again.
            QVERIFY(QFile::remove(blocker));
            s->services.messages.clear();
            s->run(out);
            QCOMPARE(filesUnder(out).size(), 3);
            QCOMPARE(s->services.messages.size(), 1);
            QCOMPARE(s->services.messages.first().text,
                     QString::fromLatin1(plan::CompletionMessage));
        }
    }

    // A combined file that cannot be written names its pages as ranges, so
    // that the message of a long document stays short.
    void combinedFailureNamesRanges() {
        const QString document = numbered(QStringLiteral("Report.pdf"), 40);
        auto s = open(document, 40);
        QVERIFY(s);
        for (int page = 1; page <= 40; ++page)
            if (page <= 30 || page == 35)
                s->tick(page);
        s->window.ChkAllinOne->setChecked(true);
        const QString out = outFolder();
        writeBytes(out + QStringLiteral("/Report"), "not a folder");

        s->run(out);

        QCOMPARE(s->services.messages.size(), 1);
        const QString text = s->services.messages.first().text;
        QVERIFY2(text.startsWith(QStringLiteral("Pages 1-30, 35 could not be extracted into one "
                                                "file.")),
                 qPrintable(text));
    }

    // A run releases the engine; the next run loads the document again, also
    // after a preview between the two, which draws without reading it.
    void secondRun_data() {
        QTest::addColumn<bool>("previewBetween");
        QTest::newRow("straight after the first run") << false;
        QTest::newRow("after a preview") << true;
    }
    void secondRun() {
        QFETCH(bool, previewBetween);
        const QString document = numbered(QStringLiteral("Report.pdf"), 3);
        auto s = open(document, 3);
        QVERIFY(s);
        s->tick(1);
        s->tick(3);
        const QString first = outFolder(QStringLiteral("out1"));
        s->run(first);
        QVERIFY(!s->window.session().hasEngine());
        QCOMPARE(filesUnder(first).size(), 2);

        if (previewBetween) {
            QVERIFY(showPreviewOf(s->window, 2));
            QVERIFY(!s->window.session().hasEngine());
        }

        const QString second = outFolder(QStringLiteral("out2"));
        s->run(second);
        QCOMPARE(filesUnder(second), QStringList({QStringLiteral("Report/Report1.pdf"),
                                                  QStringLiteral("Report/Report3.pdf")}));
        const QString error =
            checkPagesLike(second + QStringLiteral("/Report/Report3.pdf"), document, {3});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(s->services.messages.size(), 2);
        QCOMPARE(s->services.messages.last().icon, QMessageBox::Information);
        QCOMPARE(s->services.messages.last().text, QString::fromLatin1(plan::CompletionMessage));
        QCOMPARE(s->services.shellOpened.last(), second + QStringLiteral("/Report/"));
        QCOMPARE(s->window.LblExtractProgress->text(), caption(3, 3));
        QVERIFY(!s->window.session().hasEngine());
    }

    // Closing the window at a step of the run ends the run there: no
    // completion message, no further page, every file written a whole PDF
    // and nothing written ahead left.
    void closedDuringRun_data() {
        QTest::addColumn<int>("closeAtPage"); // the step's page; 0: the run's start
        QTest::newRow("at its start, before the first page") << 0;
        QTest::newRow("right after the first page is written") << 1;
        QTest::newRow("right after a page is written") << 2;
        QTest::newRow("before the last page") << 3;
    }
    void closedDuringRun() {
        QFETCH(int, closeAtPage);
        const QString document = numbered(QStringLiteral("Report.pdf"), 4);
        auto s = open(document, 4);
        QVERIFY(s);
        s->window.OptExtractAll->click();
        const QString out = outFolder();
        QStringList filesAtClose;
        bool closed = false;
        s->duringRun = [&](const RunServices::Progress& progress) {
            if (progress.page == closeAtPage) {
                filesAtClose = filesUnder(out);
                closed = s->window.close();
            }
        };

        s->run(out);

        QVERIFY(closed);
        QVERIFY(!s->window.isVisible());
        QVERIFY(s->services.messages.isEmpty());
        QVERIFY(s->services.shellOpened.isEmpty());
        QCOMPARE(filesUnder(out), filesAtClose);
        QCOMPARE(filesAtClose.size(), closeAtPage);
        for (const QString& file : filesAtClose) {
            const int page = file.mid(QStringLiteral("Report/Report").size()).chopped(4).toInt();
            const QString error = checkPagesLike(out + QLatin1Char('/') + file, document, {page});
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        // Made by the first page the run wrote.
        const QString folder = out + QStringLiteral("/Report");
        QCOMPARE(QFileInfo::exists(folder), closeAtPage > 0);
        if (closeAtPage > 0)
            QCOMPARE(unnamedFilesIn(folder).open, 0);
    }

    // While the run's thread is busy (held at the step of page 1), the
    // window goes on: it paints, a click on a box ticks a row ahead (whose
    // page is then written), Help answers; Extract and Select stay off.
    void windowHandlesEventsDuringRun() {
        const QString document = numbered(QStringLiteral("Report.pdf"), 5);
        auto s = open(document, 5);
        QVERIFY(s);
        QVERIFY(QTest::qWaitForWindowExposed(&s->window));
        s->tick(1);
        s->tick(5);
        const QString out = outFolder();
        std::atomic<bool> held{false};
        std::atomic<bool> heldInVain{false}; // the window never let it go
        QSemaphore goOn;
        s->window.runHost().onRunThread = [&](const RunServices::Progress& progress) {
            if (progress.page != 1)
                return;
            held = true;
            heldInVain = !goOn.tryAcquire(1, 60000);
        };
        QStringList painted; // the caption at each paint of LblExtractProgress
        const auto watch = std::make_unique<PaintWatch>(
            s->window.LblExtractProgress, [&] { painted << s->window.LblExtractProgress->text(); });
        s->services.folderAnswers << out;

        s->window.CmdProcess->click();
        QVERIFY(QTest::qWaitFor([&] { return held.load(); }, 60000));
        // The caption of the run's start, painted while its thread is held.
        QVERIFY(QTest::qWaitFor([&] { return painted.contains(caption(0, 5)); }, 10000));
        QVERIFY(!s->window.CmdProcess->isEnabled());
        QVERIFY(!s->window.cmdAdd->isEnabled());
        QTest::mouseClick(s->window.lv->viewport(), Qt::LeftButton, {},
                          tickBoxRect(s->window, 4).center());
        QVERIFY(isTicked(s->window, 4));
        s->window.CmdHelp->click();
        QCOMPARE(s->services.shellOpened, QStringList{QString::fromUtf8(AppInfo::HelpUrl)});
        goOn.release();
        QVERIFY(waitForRun(s->window));

        QVERIFY(!heldInVain);
        QCOMPARE(filesUnder(out), QStringList({QStringLiteral("Report/Report1.pdf"),
                                               QStringLiteral("Report/Report4.pdf"),
                                               QStringLiteral("Report/Report5.pdf")}));
        QCOMPARE(s->services.messages.size(), 1);
        QCOMPARE(s->services.messages.first().text, QString::fromLatin1(plan::CompletionMessage));
        QCOMPARE(s->window.LblExtractProgress->text(), caption(5, 5));
        QVERIFY(s->window.CmdProcess->isEnabled());
        QVERIFY(s->window.cmdAdd->isEnabled());
    }
};

QTEST_MAIN(tst_run)
#include "tst_run.moc"
