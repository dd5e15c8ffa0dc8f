// The extraction run of the window, end to end: the real engine on fixture
// documents in a temporary folder, the folder picker and message boxes
// answered by ScriptedServices, and actions during the run taken at its yields.

#include "frmStep1.h"

#include "ExtractionPlan.h"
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
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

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

    QString watched;          // folder whose new files are recorded in order
    QStringList filesInOrder; // files of watched in the order they appeared
    QStringList captions;     // each new caption of LblExtractProgress
    int yields = 0;
    bool busyAtEveryYield = true;    // CmdProcess and cmdAdd disabled at every yield
    std::function<void()> duringRun; // called at every yield of the run
    QString lastCaption;

    void observe() {
        const QString text = window.LblExtractProgress->text();
        if (text != lastCaption)
            captions << text;
        lastCaption = text;
        if (!watched.isEmpty())
            for (const QString& file : filesUnder(watched))
                if (!filesInOrder.contains(file))
                    filesInOrder << file;
    }

    // Presses CmdProcess with destination as the folder picker's answer (an
    // empty destination cancels the picker).
    void run(const QString& destination) {
        if (!destination.isEmpty())
            services.folderAnswers << destination;
        watched = destination;
        lastCaption = window.LblExtractProgress->text();
        window.onYield = [this] {
            ++yields;
            busyAtEveryYield =
                busyAtEveryYield && !window.CmdProcess->isEnabled() && !window.cmdAdd->isEnabled();
            observe();
            if (duringRun)
                duringRun();
        };
        services.onMessage = [this](const ScriptedServices::Message&) {
            observe();
        };
        window.CmdProcess->click();
        window.onYield = nullptr;
        services.onMessage = nullptr;
    }

    void tick(int page) { setTicked(window, page); }
};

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
        session->window.openDocument(documentPath);
        if (listedPages(session->window) != expectedRows ||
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
        QCOMPARE(s->captions,
                 QStringList({caption(0, 3), caption(1, 3), caption(2, 3), caption(3, 3)}));
        QCOMPARE(s->window.LblExtractProgress->text(), caption(3, 3));

        QCOMPARE(s->services.messages.size(), 1);
        const auto& done = s->services.messages.first();
        QCOMPARE(done.icon, QMessageBox::Information);
        QCOMPARE(done.text, QString::fromLatin1(plan::CompletionMessage));
        QCOMPARE(done.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(s->services.shellOpened, QStringList{out + QStringLiteral("/Report/")});
        QCOMPARE(s->window.state.sOutFolder, out + QStringLiteral("/Report/"));

        QVERIFY(s->yields > 0);
        QVERIFY(s->busyAtEveryYield);
        QVERIFY(!s->window.state.objPdf);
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
            s->window.openDocument(document);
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

        s->run(out);

        QCOMPARE(s->services.messages.size(), 1);
        QCOMPARE(s->services.messages.first().icon, QMessageBox::Information);
        QVERIFY2(s->services.messages.first().text.contains(QLatin1String("no pages to extract")),
                 qPrintable(s->services.messages.first().text));
        QVERIFY(s->services.folderTitles.isEmpty());
        QCOMPARE(s->yields, 0);
        QVERIFY(filesUnder(out).isEmpty());
        QVERIFY(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        QCOMPARE(s->window.LblExtractProgress->text(), captionBefore);
        QVERIFY(s->services.shellOpened.isEmpty());
        QVERIFY(s->window.state.sOutFolder.isEmpty());
        QVERIFY(s->window.state.objPdf);
        QVERIFY(s->window.CmdProcess->isEnabled());
    }

    // A box ticked during the run on a row ahead is written; a preview during
    // the run (it moves the engine's current page) changes no written page.
    void tickedDuringRun() {
        const QString document = numbered(QStringLiteral("Report.pdf"), 5);
        auto s = open(document, 5);
        QVERIFY(s);
        s->tick(1);
        s->duringRun = [&] {
            if (s->window.LblExtractProgress->text() == caption(1, 5) && !isTicked(s->window, 4)) {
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

        QStringList copies;
        std::vector<std::unique_ptr<Session>> sessions; // each keeps its copy while it lives
        for (const QString& outName : {QStringLiteral("out"), QStringLiteral("out2")}) {
            sessions.push_back(open(document, 3));
            Session* s = sessions.back().get();
            QVERIFY(s);
            QCOMPARE(s->window.state.objPdf->QueryDocumentInfo(2), 3);
            s->window.OptExtractAll->click();
            const QString out = outFolder(outName);

            s->run(out);

            QCOMPARE(s->services.messages.size(), 1);
            QCOMPARE(s->services.messages.first().text,
                     QString::fromLatin1(plan::CompletionMessage));
            const QString copy = s->window.state.sPdfFile;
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
        s->window.openDocument(document);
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

        s->run(QString());

        QCOMPARE(s->services.folderTitles.size(), 1);
        QVERIFY(s->services.messages.isEmpty());
        QCOMPARE(s->yields, 0);
        QCOMPARE(s->window.LblExtractProgress->text(), captionBefore);
        QVERIFY(s->window.state.sOutFolder.isEmpty());
        QCOMPARE(s->window.state.sPdfFile, document);
        QVERIFY(s->window.state.objPdf);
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
        QVERIFY(!s->window.state.objPdf);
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
            s->duringRun = [&] {
                if (s->window.LblExtractProgress->text() == caption(1, 3) &&
                    QFile::exists(document))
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

    // A run releases the engine; the next run, also after a preview, loads
    // the document again.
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
        QVERIFY(!s->window.state.objPdf);
        QCOMPARE(filesUnder(first).size(), 2);

        if (previewBetween) {
            selectPage(s->window, 2);
            s->window.lv_ItemClick();
            QVERIFY(s->window.state.objPdf);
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
        QVERIFY(!s->window.state.objPdf);
    }

    // Closing the window at a yield ends the run there: no completion
    // message, no further page, and every file written is a whole PDF.
    void closedDuringRun_data() {
        QTest::addColumn<int>("closeAtYield");
        QTest::newRow("before the first page") << 1;
        QTest::newRow("before a page is written") << 4;
        QTest::newRow("right after a page is written") << 5;
        QTest::newRow("before the last page") << 8;
    }
    void closedDuringRun() {
        QFETCH(int, closeAtYield);
        const QString document = numbered(QStringLiteral("Report.pdf"), 4);
        auto s = open(document, 4);
        QVERIFY(s);
        s->window.OptExtractAll->click();
        const QString out = outFolder();
        QStringList filesAtClose;
        bool closed = false;
        s->duringRun = [&] {
            if (s->yields == closeAtYield) {
                filesAtClose = filesUnder(out);
                closed = s->window.close();
            }
        };

        s->run(out);

        QVERIFY(closed);
        QVERIFY(s->services.messages.isEmpty());
        QVERIFY(s->services.shellOpened.isEmpty());
        QCOMPARE(filesUnder(out), filesAtClose);
        for (const QString& file : filesAtClose) {
            const int page = file.mid(QStringLiteral("Report/Report").size()).chopped(4).toInt();
            const QString error = checkPagesLike(out + QLatin1Char('/') + file, document, {page});
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        if (closeAtYield == 5)
            QCOMPARE(filesAtClose.size(), 2);
    }
};

QTEST_MAIN(tst_run)
#include "tst_run.moc"
