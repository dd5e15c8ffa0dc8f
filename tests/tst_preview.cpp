// The page preview of the window: a click or a keyboard move on the page list
// has that page drawn by a helper program into the temporary folder, and
// shows it once it comes; the window goes on meanwhile.

#include "PdfFixtures.h"
#include "PeerTools.h"
#include "Processes.h"
#include "ScriptedServices.h"
#include "TestFiles.h"
#include "WindowProbe.h"
#include "frmStep1.h"

#include <poppler-qt6.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

const QString Generating = QStringLiteral("...Generating Page Preview...");

// The page as Poppler draws it at 72 dpi, fitted to size as the window fits it.
QImage referencePage(const QString& pdf, int page, const QSize& size) {
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
    if (!doc)
        return {};
    doc->setRenderHint(Poppler::Document::Antialiasing);
    doc->setRenderHint(Poppler::Document::TextAntialiasing);
    const std::unique_ptr<Poppler::Page> p = doc->page(page - 1);
    if (!p)
        return {};
    return p->renderToImage(72, 72).scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Share of the pixels that differ by more than a quarter of the range (JPEG
// blurs edges, it does not move strokes); 1 for different sizes.
double differing(const QImage& a, const QImage& b) {
    return differingShare(a, b, 64);
}

// The CPU time process pid has used, in clock ticks; -1 when it cannot be read.
qint64 cpuTicks(qint64 pid) {
    const QByteArray stat = procFile(pid, "stat");
    const qsizetype name = stat.lastIndexOf(')');
    if (name < 0)
        return -1;
    // After the name: state, ppid, ... utime (the 14th field) and stime.
    const QList<QByteArray> fields = stat.mid(name + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
}

// Waits until process pid has used no CPU for a while: a helper that has
// opened its document and waits for a page to draw.
bool waitUntilIdle(qint64 pid) {
    qint64 last = -1;
    QElapsedTimer still;
    still.start();
    return QTest::qWaitFor(
        [&] {
            const qint64 now = cpuTicks(pid);
            if (now != last) {
                last = now;
                still.restart();
            }
            return now >= 0 && still.elapsed() >= 200;
        },
        60000);
}

// Waits until process pid, idle at since ticks, works again: it has a page
// to draw.
bool waitUntilBusy(qint64 pid, qint64 since) {
    return QTest::qWaitFor([&] { return cpuTicks(pid) >= since + 3; }, 60000);
}

} // namespace

class TestPreview : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clickedRowsShowTheirPages();
    void keyboardMovesPreview();
    void aClickAgainShowsTheKeptPicture();
    void checkBoxClickIsNoPreview();
    void dotTmpInFolderName();
    void rowChosenWhileDrawingWins();
    void linkAtImageNameIsReplaced();
    void failureKeepsPicture_data();
    void failureKeepsPicture();
    void nothingWithoutSelectedRow_data();
    void nothingWithoutSelectedRow();
    void previewDuringRunLeavesOutputAlone();
    void eventsHandledWhileDrawingAndLatestRowWins();
    void documentOrRunWhileDrawing_data();
    void documentOrRunWhileDrawing();
    void abandonedRendersLeaveNothingBehind();
    void killedRendererGivesStatusAndNextClickWorks_data();
    void killedRendererGivesStatusAndNextClickWorks();
    void passwordNeverInRenderersCommandLineOrEnvironment();
    void posterDrawnAt2000Pixels();
    void windowEndsPromptlyWhileDrawing();
    void filesStayFewWhileArrowingThrough();
    void downShowsThePageDrawnAhead();
    void drawingAheadNeverHoldsAClickUp();
    void picturesOfTheLastDocumentAreNotShown();

private:
    // Opens the numbered fixture and waits until every page is listed.
    bool openFixture(int pages = 6);
    // Opens the document at path as m_doc and waits until its pages are listed.
    bool openDocument(const QString& path, int pages);
    // Makes row current and selected without a preview of its own, and
    // previews it as a click does; previewRow then waits until the picture is
    // shown or the status says why not.
    void askRow(int row);
    bool previewRow(int row);
    void clickRow(int row);
    // Waits until jpgs images are in the temporary folder (each picture drawn
    // writes one) and the last of them is shown.
    bool waitForImages(int jpgs);
    QStringList images() const;
    // The window's own temporary folder, where the previews go (ends with "/").
    QString previews() const;
    // Presses key on the list and waits for the picture it brings, whether
    // drawn or kept: a new pixmap with no status beside it.
    bool pressAndWait(Qt::Key key);
    // Waits until the window has drawn pages ahead and has none in hand.
    bool waitForPagesAhead(const QList<int>& pages);
    // Checks that the picture shown is page as Poppler draws it, fitted to the box, and
    // clearly not another of the pages 1 to others.
    void checkShows(int page, int others = 3);
    // The one helper that draws the rows chosen (drawing ahead is off), once
    // it has opened the document and waits; 0 when there is not one.
    qint64 idleHelper();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::optional<TmpDirOverride> m_tmpDir;
    QString m_temp; // TMPDIR of the test
    QString m_doc;
    std::unique_ptr<ScriptedServices> m_services;
    std::unique_ptr<frmStep1> m_window;
};

void TestPreview::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_temp = m_dir->filePath(QStringLiteral("temp"));
    QVERIFY(QDir().mkpath(m_temp));
    m_tmpDir.emplace(m_temp);
    m_doc = m_dir->filePath(QStringLiteral("Numbered.pdf"));
    m_services = std::make_unique<ScriptedServices>();
    m_window = std::make_unique<frmStep1>(*m_services);
    // The click's own drawing; the tests of drawing ahead turn it on.
    m_window->preview().setDrawAhead(false);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestPreview::cleanup() {
    m_window.reset();
    m_services.reset();
    m_tmpDir.reset();
    m_dir.reset();
}

bool TestPreview::openFixture(int pages) {
    fixtures::writeNumberedPages(m_doc, pages);
    return openDocument(m_doc, pages);
}

bool TestPreview::openDocument(const QString& path, int pages) {
    m_doc = path;
    return openAndList(*m_window, path) && listedPages(*m_window) == pages &&
           m_window->intake().hasDocument() && m_services->messages.isEmpty();
}

void TestPreview::askRow(int row) {
    selectPageQuietly(*m_window, row + 1);
    m_window->lv_ItemClick();
}

bool TestPreview::previewRow(int row) {
    askRow(row);
    return waitForPreview(*m_window);
}

void TestPreview::clickRow(int row) {
    QTreeView* lv = m_window->lv;
    const QRect rect = showPageRow(*m_window, row + 1);
    // On the name column, away from the check box.
    const QPoint pos(lv->columnWidth(0) + 20, rect.center().y());
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}

QString TestPreview::previews() const {
    const QString folder = m_window->tempFolderPath();
    return folder.isEmpty() ? m_temp + QStringLiteral("/none yet/") : folder;
}

QStringList TestPreview::images() const {
    return QDir(previews()).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
}

bool TestPreview::waitForImages(int jpgs) {
    // The image is written before its picture is shown: the preview has it in
    // hand until then.
    const auto shown = [&] {
        return images().size() >= jpgs && m_window->preview().pageDrawing() == 0 &&
               m_window->LblPreviewStatus->text() != Generating;
    };
    const bool reached = QTest::qWaitFor(shown, 60000);
    QTest::qWait(20); // a stray second preview would show up here
    return reached && shown() && images().size() == jpgs;
}

bool TestPreview::pressAndWait(Qt::Key key) {
    const qint64 before = m_window->pdfPreview->pixmap().cacheKey();
    QTest::keyClick(m_window->lv, key);
    return QTest::qWaitFor(
        [&] {
            const QPixmap shown = m_window->pdfPreview->pixmap();
            return !shown.isNull() && shown.cacheKey() != before &&
                   m_window->LblPreviewStatus->text().isEmpty();
        },
        60000);
}

bool TestPreview::waitForPagesAhead(const QList<int>& pages) {
    return QTest::qWaitFor(
        [&] {
            QList<int> ahead;
            for (const PreviewFiles::Picture& kept : m_window->preview().previewFiles().pictures())
                if (kept.drawnAhead)
                    ahead << kept.page;
            std::sort(ahead.begin(), ahead.end());
            return ahead == pages && m_window->preview().pageDrawingAhead() == 0;
        },
        60000);
}

void TestPreview::checkShows(int page, int others) {
    const QPixmap shown = m_window->pdfPreview->pixmap();
    QVERIFY(!shown.isNull());
    const QImage picture = shown.toImage();
    const QSize box = m_window->pdfPreview->contentsRect().size();
    const QImage own = referencePage(m_doc, page, box);
    QVERIFY2(picture.size() == own.size(),
             qPrintable(QStringLiteral("page %1 shown at %2x%3, drawn on its own at %4x%5")
                            .arg(page)
                            .arg(picture.width())
                            .arg(picture.height())
                            .arg(own.width())
                            .arg(own.height())));
    const double ownShare = differing(picture, own);
    QVERIFY2(
        ownShare < 0.02,
        qPrintable(QStringLiteral("page %1 differs in %2 of the pixels").arg(page).arg(ownShare)));
    for (int other = 1; other <= others; ++other) {
        if (other == page)
            continue;
        const double share = differing(picture, referencePage(m_doc, other, box));
        QVERIFY2(share > 0.008,
                 qPrintable(QStringLiteral("the picture of page %1 looks like page %2 (%3 vs %4)")
                                .arg(page)
                                .arg(other)
                                .arg(share)
                                .arg(ownShare)));
    }
}

qint64 TestPreview::idleHelper() {
    // The helper opens the document as soon as it is read.
    if (!QTest::qWaitFor([] { return renderHelpers().size() == 1; }, 60000))
        return 0;
    const qint64 helper = renderHelpers().first();
    return waitUntilIdle(helper) ? helper : 0;
}

void TestPreview::clickedRowsShowTheirPages() {
    QVERIFY(openFixture());
    const QSize box = m_window->pdfPreview->contentsRect().size();
    struct Step {
        int row;
        double aspect; // width / height of the page
    };
    const Step steps[] = {{0, 612.0 / 792.0}, {2, 612.0 / 792.0}, {1, 792.0 / 612.0}};
    int previews = 0;
    for (const Step& step : steps) {
        clickRow(step.row);
        // One preview per click, not one for the current row and one for the click.
        QVERIFY(waitForImages(++previews));
        checkShows(step.row + 1);
        const QPixmap shown = m_window->pdfPreview->pixmap();
        // Fitted into the box with the page's proportions, not stretched.
        QVERIFY(shown.width() <= box.width() && shown.height() <= box.height());
        QVERIFY(shown.width() >= box.width() - 1 || shown.height() >= box.height() - 1);
        const double aspect = double(shown.width()) / shown.height();
        QVERIFY2(qAbs(aspect / step.aspect - 1.0) < 0.02,
                 qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
        QCOMPARE(m_window->pdfPreview->alignment(), Qt::AlignCenter);
        QCOMPARE(m_window->LblPreviewStatus->text(), QString());
    }
    QVERIFY(m_services->messages.isEmpty());
}

void TestPreview::keyboardMovesPreview() {
    QVERIFY(openFixture());
    clickRow(0);
    QVERIFY(waitForImages(1));
    m_window->lv->setFocus();
    QTest::keyClick(m_window->lv, Qt::Key_Down);
    QVERIFY(waitForImages(2));
    checkShows(2);
    QTest::keyClick(m_window->lv, Qt::Key_Down);
    QVERIFY(waitForImages(3));
    checkShows(3);
    // Back to a page shown before: its picture is kept, and shown again.
    const qint64 before = m_window->pdfPreview->pixmap().cacheKey();
    QTest::keyClick(m_window->lv, Qt::Key_Up);
    QVERIFY(QTest::qWaitFor([&] { return m_window->pdfPreview->pixmap().cacheKey() != before; },
                            60000));
    checkShows(2);
    QCOMPARE(images().size(), 3);
}

void TestPreview::aClickAgainShowsTheKeptPicture() {
    QVERIFY(openFixture());
    clickRow(1);
    QVERIFY(waitForImages(1));
    // The same row again: the picture shown again from its kept file.
    const qint64 before = m_window->pdfPreview->pixmap().cacheKey();
    clickRow(1);
    QVERIFY(QTest::qWaitFor([&] { return m_window->pdfPreview->pixmap().cacheKey() != before; },
                            60000));
    QVERIFY(waitForImages(1));
    const QStringList files = filesIn(previews());
    QCOMPARE(files.size(), 2);
    for (const QString& jpg : images()) {
        QVERIFY(jpg.startsWith(QLatin1String("cDg")));
        const QString tmp = jpg.chopped(4) + QLatin1String(".tmp");
        QVERIFY2(files.contains(tmp), qPrintable(tmp));
        QCOMPARE(QFileInfo(previews() + tmp).size(), 0);
        QVERIFY(QFileInfo(previews() + jpg).size() > 0);
    }
    checkShows(2);
}

void TestPreview::checkBoxClickIsNoPreview() {
    QVERIFY(openFixture());
    QTreeView* lv = m_window->lv;
    const QRect rect = pageRowRect(*m_window, 3);
    // The check box sits at the left end of the first column.
    const int indicator = lv->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, lv);
    const QPoint box(rect.left() + 3 + indicator / 2, rect.center().y());
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier, box);
    QVERIFY(isTicked(*m_window, 3));
    clickRow(2);
    QVERIFY(waitForImages(1));
    // The box of the row shown: ticking it renders nothing new.
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier, box);
    QVERIFY(!isTicked(*m_window, 3));
    QTest::qWait(50);
    QCOMPARE(m_window->preview().pageDrawing(), 0);
    QCOMPARE(filesIn(previews()).size(), 2);
    checkShows(3);
}

void TestPreview::dotTmpInFolderName() {
    m_temp = m_dir->filePath(QStringLiteral("x.tmp/y"));
    QVERIFY(QDir().mkpath(m_temp));
    m_tmpDir->set(m_temp);
    QVERIFY(openFixture());
    clickRow(2);
    QVERIFY(waitForImages(1));
    checkShows(3);
    QCOMPARE(filesIn(previews()).size(), 2);
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("x.jpg"))));
    QCOMPARE(m_window->LblPreviewStatus->text(), QString());
}

// Another row chosen while the first one's picture is being made (its files
// are there, its page not drawn yet): only the row chosen last is shown, and
// nothing of the first stays.
void TestPreview::rowChosenWhileDrawingWins() {
    QVERIFY(openFixture());
    QSignalSpy shown(&m_window->preview(), &PagePreview::pictureShown);
    askRow(0);
    QCOMPARE(m_window->preview().pageDrawing(), 1);
    askRow(2);
    QCOMPARE(m_window->preview().pageDrawing(), 3);
    QVERIFY(waitForImages(1));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first().toInt(), 3);
    checkShows(3);
    QCOMPARE(filesIn(previews()).size(), 2);
}

void TestPreview::linkAtImageNameIsReplaced() {
    // A first page slow enough to be drawing while the link is planted.
    const QString slow = m_dir->filePath(QStringLiteral("Slow.pdf"));
    fixtures::writeSlowFirstPage(slow, 100000, 3);
    QVERIFY(openDocument(slow, 3));
    m_window->preview().setRenderTimeout(600000);
    const QString victim = m_dir->filePath(QStringLiteral("victim.txt"));
    writeBytes(victim, "keep");
    askRow(0);
    // The empty file exists now: plant a link where its image will go.
    const QStringList tmps = QDir(previews()).entryList({QStringLiteral("cDg*.tmp")}, QDir::Files);
    QCOMPARE(tmps.size(), 1);
    const QString planted = previews() + tmps.first().chopped(4) + QLatin1String(".jpg");
    QVERIFY(QFile::link(victim, planted));
    QVERIFY(waitForPreview(*m_window));
    QVERIFY(!m_window->pdfPreview->pixmap().isNull());
    QVERIFY2(!QFileInfo(planted).isSymLink(), "the link was followed, not replaced");
    QCOMPARE(readBytes(victim), QByteArray("keep"));
    QVERIFY(!QImage(planted).isNull());
    checkShows(1);
    QCOMPARE(m_window->LblPreviewStatus->text(), QString());
    QVERIFY(m_services->messages.isEmpty());
}

void TestPreview::failureKeepsPicture_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("temporary folder missing") << "missing temp";
    QTest::newRow("document gone with its helper") << "document gone";
    QTest::newRow("render abandoned") << "render timeout";
}

void TestPreview::failureKeepsPicture() {
    QFETCH(QString, failure);
    QVERIFY(openFixture());
    clickRow(0);
    QVERIFY(waitForImages(1));
    const qint64 before = m_window->pdfPreview->pixmap().cacheKey();
    QSignalSpy failed(&m_window->preview(), &PagePreview::failed);

    if (failure == QLatin1String("missing temp")) {
        m_tmpDir->set(m_dir->filePath(QStringLiteral("missing")));
    } else if (failure == QLatin1String("document gone")) {
        // The helper that had it open ends (killed from outside): the one
        // that replaces it finds no document.
        QVERIFY(QFile::remove(m_doc));
        const QList<qint64> helpers = renderHelpers();
        QCOMPARE(helpers.size(), 1);
        QVERIFY(::kill(pid_t(helpers.first()), SIGKILL) == 0);
        QVERIFY(
            QTest::qWaitFor([&] { return procFile(helpers.first(), "stat").contains(") Z "); }));
    } else {
        // Every render takes longer than this.
        m_window->preview().setRenderTimeout(0);
    }
    clickRow(2);
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QString status = m_window->LblPreviewStatus->text();
            return !status.isEmpty() && status != Generating;
        },
        60000));
    QTest::qWait(20);
    QCOMPARE(m_window->pdfPreview->pixmap().cacheKey(), before);
    QVERIFY(!m_window->LblPreviewStatus->text().isEmpty());
    QVERIFY(m_window->LblPreviewStatus->text() != Generating);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().toInt(), 3);
    QVERIFY(m_services->messages.isEmpty());
    QCOMPARE(images().size(), 1);
}

void TestPreview::nothingWithoutSelectedRow_data() {
    QTest::addColumn<bool>("document");
    QTest::newRow("empty list") << false;
    QTest::newRow("no row selected") << true;
}

void TestPreview::nothingWithoutSelectedRow() {
    QFETCH(bool, document);
    if (document) {
        QVERIFY(openFixture());
        m_window->lv->clearSelection();
    }
    m_window->lv_ItemClick();
    QCOMPARE(m_window->preview().pageDrawing(), 0);
    QTest::qWait(20);
    QCOMPARE(filesIn(previews()), QStringList());
    QVERIFY(m_window->pdfPreview->pixmap().isNull());
    QCOMPARE(m_window->LblPreviewStatus->text(), QString());
    QVERIFY(m_services->messages.isEmpty());
}

// Previews asked for at every step of a run (the run waits until each is
// shown) draw beside the run and leave its files alone; after the run, a
// page not drawn before is drawn without reading the document again.
void TestPreview::previewDuringRunLeavesOutputAlone() {
    QVERIFY(openFixture());
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    m_window->OptExtractAll->click();
    m_services->folderAnswers << out;

    QSemaphore answered;
    QList<int> shownPages;
    const QMetaObject::Connection shownCounted =
        connect(&m_window->preview(), &PagePreview::pictureShown, this, [&](int page) {
            shownPages << page;
            answered.release();
        });
    const QMetaObject::Connection failedCounted =
        connect(&m_window->preview(), &PagePreview::failed, this, [&] { answered.release(); });
    int asked = 0;
    bool askedMidRun = true;
    std::atomic<bool> waitedInVain{false};
    m_window->runHost().onRunThread = [&](const RunServices::Progress&) {
        runOnMainThread([&] {
            askedMidRun = askedMidRun && !m_window->CmdProcess->isEnabled();
            askRow(asked % 3);
            ++asked;
        });
        if (!answered.tryAcquire(1, 60000))
            waitedInVain = true;
    };
    mainThreadInbox();
    m_window->CmdProcess->click();
    QVERIFY(waitForRun(*m_window));
    m_window->runHost().onRunThread = nullptr;
    disconnect(shownCounted);
    disconnect(failedCounted);

    QVERIFY(!waitedInVain);
    QVERIFY(asked >= 3);
    QVERIFY(askedMidRun);
    QList<int> askedPages;
    for (int i = 0; i < asked; ++i)
        askedPages << i % 3 + 1;
    QCOMPARE(shownPages, askedPages);
    // Each of the three pages drawn once, then shown again from its file.
    QCOMPARE(images().size(), 3);
    QCOMPARE(m_services->messages.size(), 1); // the completion message only
    QCOMPARE(m_services->messages.first().icon, QMessageBox::Information);
    const QString folder = out + QStringLiteral("/Numbered/");
    QStringList expected;
    for (int page = 1; page <= 6; ++page)
        expected << QStringLiteral("Numbered%1.pdf").arg(page);
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
    for (int page = 1; page <= 6; ++page) {
        const std::unique_ptr<Poppler::Document> doc =
            Poppler::Document::load(folder + expected.at(page - 1));
        QVERIFY(doc);
        QCOMPARE(doc->numPages(), 1);
        QStringList words;
        for (const std::unique_ptr<Poppler::TextBox>& box : doc->page(0)->textList())
            words << box->text();
        const QString text = words.join(QLatin1Char(' '));
        QVERIFY2(text.contains(QStringLiteral("Page %1").arg(page)), qPrintable(text));
    }

    // The run released the document's engine; the next click on a page not
    // drawn before draws it from the file, reading nothing.
    QVERIFY(!m_window->session().hasEngine());
    std::atomic<int> readings{0};
    m_window->intake().beforeParse = [&] {
        ++readings;
    };
    clickRow(4);
    QVERIFY(waitForImages(4));
    checkShows(5);
    QCOMPARE(readings.load(), 0);
    QVERIFY(!m_window->session().hasEngine());
    QCOMPARE(m_window->LblPreviewStatus->text(), QString());
}

// The page is drawn in another process while the window goes on: its timers
// fire, clicks on other rows move the selection, each stops the page in hand
// and only the row chosen last is drawn and shown, once: no stale picture, no
// queue of the rows clicked on the way, no second render beside the first.
void TestPreview::eventsHandledWhileDrawingAndLatestRowWins() {
    // Pages 1 and 2 are never drawn to their end; 3 to 5 are numbered 2 to 4.
    const QString endless = m_dir->filePath(QStringLiteral("Endless.pdf"));
    fixtures::writeEndlessFirstPage(endless, 4);
    const QString twice = m_dir->filePath(QStringLiteral("Twice endless.pdf"));
    QString error;
    QVERIFY2(runTool(tool("qpdf"),
                     {QStringLiteral("--empty"), QStringLiteral("--pages"), endless,
                      QStringLiteral("1,1,2-4"), QStringLiteral("--"), twice},
                     nullptr, &error),
             qPrintable(error));
    QVERIFY(openDocument(twice, 5));
    // Only an answer that never came would end the wait.
    m_window->preview().setRenderTimeout(600000);
    QSignalSpy shown(&m_window->preview(), &PagePreview::pictureShown);
    QSignalSpy failed(&m_window->preview(), &PagePreview::failed);

    int ticks = 0;
    qsizetype mostHelpers = 0;
    QStringList statuses;
    QList<int> drawing;
    QTimer ticker;
    ticker.setInterval(20);
    connect(&ticker, &QTimer::timeout, this, [&] {
        // Up to the last click: the picture it asks for may come at once.
        if (++ticks > 8)
            return;
        mostHelpers = std::max(mostHelpers, renderHelpers().size());
        statuses << m_window->LblPreviewStatus->text();
        drawing << m_window->preview().pageDrawing();
        if (ticks == 3)
            clickRow(1);
        else if (ticks == 8)
            clickRow(4);
    });
    ticker.start();
    askRow(0);
    QVERIFY(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 60000));
    ticker.stop();

    QVERIFY2(ticks >= 8, qPrintable(QString::number(ticks)));
    QCOMPARE(currentPage(*m_window), 5);
    QCOMPARE(statuses, QStringList(8, Generating));
    QCOMPARE(drawing, QList<int>({1, 1, 1, 2, 2, 2, 2, 2}));
    QCOMPARE(mostHelpers, 1);
    QTest::qWait(20); // a stale picture would come now
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first().toInt(), 5);
    QCOMPARE(failed.size(), 0);
    checkShows(5, 0); // the endless pages cannot be drawn to compare with
    QCOMPARE(m_window->LblPreviewStatus->text(), QString());
    QCOMPARE(images().size(), 1);
    QCOMPARE(filesIn(previews()).size(), 2);
    QVERIFY(m_services->messages.isEmpty());
}

void TestPreview::documentOrRunWhileDrawing_data() {
    QTest::addColumn<bool>("run");
    QTest::newRow("another document opened") << false;
    QTest::newRow("an extraction run") << true;
}

// Another document opened, or a run started, while a page is drawn: the
// window answers at once; the other document shows nothing of the first,
// and its rows are drawn when chosen; the run writes its files as ever, and
// the page drawn meanwhile is shown.
void TestPreview::documentOrRunWhileDrawing() {
    QFETCH(bool, run);
    const QString slow = m_dir->filePath(QStringLiteral("Slow.pdf"));
    // Slow enough to be drawing while the run or the intake goes on, on any
    // machine.
    fixtures::writeSlowFirstPage(slow, 1000000, 3);
    QVERIFY(openDocument(slow, 3));
    // However busy the machine, the slow page is drawn, not given up.
    m_window->preview().setRenderTimeout(600000);
    const QString other = m_dir->filePath(QStringLiteral("Other.pdf"));
    fixtures::writeNumberedPages(other, 5);
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    QSignalSpy shown(&m_window->preview(), &PagePreview::pictureShown);
    QSignalSpy failed(&m_window->preview(), &PagePreview::failed);

    askRow(0);
    if (run) {
        m_window->OptExtractAll->click();
        m_services->folderAnswers << out;
        m_window->CmdProcess->click();
        QVERIFY(m_window->runHost().isRunning());
        QCOMPARE(m_window->preview().pageDrawing(), 1);
        QVERIFY(waitForRun(*m_window));
        // The run went to its end, its files whole and right.
        QCOMPARE(m_services->messages.size(), 1);
        QCOMPARE(m_services->messages.first().icon, QMessageBox::Information);
        const QString folder = out + QStringLiteral("/Slow/");
        const QStringList written = QDir(folder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(written, QStringList({QStringLiteral("Slow1.pdf"), QStringLiteral("Slow2.pdf"),
                                       QStringLiteral("Slow3.pdf")}));
        for (int page = 1; page <= 3; ++page) {
            const std::unique_ptr<Poppler::Document> doc =
                Poppler::Document::load(folder + written.at(page - 1));
            QVERIFY(doc);
            QCOMPARE(doc->numPages(), 1);
        }
        // The page drawn for the preview is shown; nothing read the
        // document again for it.
        QVERIFY(waitForPreview(*m_window, 600000));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().first().toInt(), 1);
        checkShows(1, 0);
        QVERIFY(!m_window->session().hasEngine());
    } else {
        m_window->openDocument(other);
        QCOMPARE(m_window->preview().pageDrawing(), 0);
        QVERIFY(waitForIntake(*m_window));
        QCOMPARE(listedPages(*m_window), 5);
        m_doc = other;
        // The first document's page is stopped, and its files go.
        QVERIFY(QTest::qWaitFor([&] { return filesIn(previews()).isEmpty(); }));
        QVERIFY(QTest::qWaitFor([] { return renderHelpers().size() == 1; }));
        QVERIFY(m_window->pdfPreview->pixmap().isNull());
        QVERIFY(shown.isEmpty());
        clickRow(1);
        QVERIFY(waitForImages(1));
        checkShows(2);
        QCOMPARE(shown.size(), 1);
        QVERIFY(m_services->messages.isEmpty());
        QCOMPARE(renderHelpers().size(), 1); // the other document's
    }
    QCOMPARE(failed.size(), 0);
    QCOMPARE(m_window->LblPreviewStatus->text(), QString());
}

// A render past its deadline kills its helper: nothing of it stays in the
// program, however many there are (a thread left drawing would keep its
// memory), and the next click draws with a new helper.
void TestPreview::abandonedRendersLeaveNothingBehind() {
    const QString slow = m_dir->filePath(QStringLiteral("Slow.pdf"));
    fixtures::writeSlowFirstPage(slow, 1000000, 3);
    QVERIFY(openDocument(slow, 3));
    // A picture first, so that what any preview needs once is in place.
    QVERIFY(previewRow(1));
    QVERIFY(!m_window->pdfPreview->pixmap().isNull());
    const qint64 picture = m_window->pdfPreview->pixmap().cacheKey();
    m_window->preview().setRenderTimeout(200);

    const int threads = threadCount();
    const qint64 memory = memoryInUseKb();
    for (int i = 0; i < 10; ++i) {
        QVERIFY(previewRow(0));
        QVERIFY2(m_window->LblPreviewStatus->toolTip().contains(QLatin1String("took too long")),
                 qPrintable(m_window->LblPreviewStatus->toolTip()));
        QCOMPARE(renderHelpers(), QList<qint64>());
        QCOMPARE(threadCount(), threads);
    }
    const qint64 growth = memoryInUseKb() - memory;
    QVERIFY2(growth < 8 * 1024, qPrintable(QStringLiteral("%1 kB more").arg(growth)));
    QCOMPARE(m_window->pdfPreview->pixmap().cacheKey(), picture);

    m_window->preview().setRenderTimeout(600000);
    QVERIFY(previewRow(2));
    QCOMPARE(m_window->LblPreviewStatus->text(), QString());
    checkShows(3, 0);
    QCOMPARE(renderHelpers().size(), 1);
    QVERIFY(m_services->messages.isEmpty());
}

void TestPreview::killedRendererGivesStatusAndNextClickWorks_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("drawing"); // killed while it draws, else while it waits
    QTest::newRow("killed while drawing") << int(SIGKILL) << true;
    QTest::newRow("crashed while drawing") << int(SIGABRT) << true;
    QTest::newRow("killed while waiting") << int(SIGKILL) << false;
}

// A helper that ends while it draws gives a clear status at once (no wait
// for the deadline), and the next click draws with a new one; one that ended
// while it waited is replaced unseen.
void TestPreview::killedRendererGivesStatusAndNextClickWorks() {
    QFETCH(int, signal);
    QFETCH(bool, drawing);
    const QString slow = m_dir->filePath(QStringLiteral("Slow.pdf"));
    fixtures::writeSlowFirstPage(slow, 1000000, 3);
    QVERIFY(openDocument(slow, 3));
    m_window->preview().setRenderTimeout(60000);
    const qint64 killed = idleHelper();
    QVERIFY(killed);
    if (drawing) {
        const qint64 idle = cpuTicks(killed);
        askRow(0);
        // It has the page and draws it.
        QVERIFY(waitUntilBusy(killed, idle));
        QVERIFY(::kill(pid_t(killed), signal) == 0);
        QVERIFY(waitForPreview(*m_window));
        // Not the deadline's status: the end was seen as it came.
        QVERIFY2(
            m_window->LblPreviewStatus->toolTip().contains(QLatin1String("ended unexpectedly")),
            qPrintable(m_window->LblPreviewStatus->toolTip()));
        QVERIFY(m_window->pdfPreview->pixmap().isNull());
        QCOMPARE(renderHelpers(), QList<qint64>()); // reaped
    } else {
        QVERIFY(::kill(pid_t(killed), signal) == 0);
        QVERIFY(QTest::qWaitFor([&] { return procFile(killed, "stat").contains(") Z "); }));
    }
    QVERIFY(m_services->messages.isEmpty());

    clickRow(1);
    QVERIFY(waitForImages(1));
    QCOMPARE(m_window->LblPreviewStatus->text(), QString());
    checkShows(2, 0);
    const QList<qint64> now = renderHelpers();
    QCOMPARE(now.size(), 1);
    QVERIFY(now.first() != killed);
}

// The password goes to the helper over its input: another user's ps, or
// anything that reads /proc, never sees it.
void TestPreview::passwordNeverInRenderersCommandLineOrEnvironment() {
    const QByteArray password = "pagelift-secret-4711";
    const QString locked = m_dir->filePath(QStringLiteral("Locked.pdf"));
    fixtures::writeEncrypted(locked, 3, QString::fromLatin1(password),
                             QStringLiteral("owner-0815"));
    m_services->passwordAnswers << QString::fromLatin1(password);
    QVERIFY(openDocument(locked, 3));
    QVERIFY(previewRow(1));
    QVERIFY(!m_window->pdfPreview->pixmap().isNull());
    QCOMPARE(m_window->LblPreviewStatus->text(), QString());

    const QList<qint64> helpers = renderHelpers();
    QCOMPARE(helpers.size(), 1);
    const QByteArray commandLine = procFile(helpers.first(), "cmdline");
    const QByteArray environment = procFile(helpers.first(), "environ");
    QVERIFY(commandLine.contains("pagelift-render"));
    QVERIFY(environment.contains("TMPDIR="));
    for (const QByteArray& secret : {password, QByteArray("owner-0815")}) {
        QVERIFY(!commandLine.contains(secret));
        QVERIFY(!environment.contains(secret));
    }
    // The picture is the one file written.
    QCOMPARE(filesIn(previews()).size(), 2);
}

// A poster of 200 inches shows without a picture of 14,400 pixels a side.
void TestPreview::posterDrawnAt2000Pixels() {
    const QString poster = m_dir->filePath(QStringLiteral("Poster.pdf"));
    fixtures::writePoster(poster, 14400, 14400);
    QVERIFY(openDocument(poster, 1));
    QVERIFY(previewRow(0));
    QCOMPARE(m_window->LblPreviewStatus->text(), QString());
    QCOMPARE(images().size(), 1);
    QCOMPARE(QImageReader(previews() + images().first()).size(), QSize(2000, 2000));
    const QPixmap shown = m_window->pdfPreview->pixmap();
    QCOMPARE(shown.width(), shown.height());
    QVERIFY(shown.width() >= m_window->pdfPreview->contentsRect().width() - 1);
}

// Closing the window while a page is drawn ends the program at once: the
// helpers are ended (nothing waits for the drawing, which would never end)
// and the window's temporary folder goes. The program is a child run as
// main() runs it.
void TestPreview::windowEndsPromptlyWhileDrawing() {
    const QString endless = m_dir->filePath(QStringLiteral("Endless.pdf"));
    fixtures::writeEndlessFirstPage(endless, 2);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--close-while-drawing"), endless});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    QVERIFY(QTest::qWaitFor(
        [&] {
            said += child.readAllStandardOutput();
            return said.endsWith('\n') || child.state() == QProcess::NotRunning;
        },
        60000));
    // "closing <temporary folder> <helper> <helper>..."
    const QList<QByteArray> words = said.trimmed().split(' ');
    QVERIFY2(words.size() >= 3 && words.first() == "closing", said.constData());
    // Only hangs are caught here: a program that waited for the page would never end.
    // (It may have ended already while its line was read: waitForFinished then says false.)
    QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);

    const QString folder = QString::fromLocal8Bit(words.at(1));
    QVERIFY(folder.startsWith(m_temp));
    QVERIFY(!QFileInfo::exists(folder));
    for (qsizetype i = 2; i < words.size(); ++i) {
        const qint64 pid = words.at(i).toLongLong();
        QVERIFY(pid > 0);
        QVERIFY2(
            QTest::qWaitFor([&] { return !procFile(pid, "cmdline").contains("pagelift-render"); }),
            words.at(i).constData());
    }
}

// Arrowing through a long document keeps the files of a few pictures only:
// the one shown, a few shown before it and the ones drawn next to it; every
// other is removed as a new picture is shown, and the next document takes
// none of them along.
void TestPreview::filesStayFewWhileArrowingThrough() {
    m_window->preview().setDrawAhead(true);
    constexpr int pages = 40;
    QVERIFY(openFixture(pages));
    clickRow(0);
    QVERIFY(QTest::qWaitFor([&] { return !m_window->pdfPreview->pixmap().isNull(); }, 60000));
    m_window->lv->setFocus();
    // The shown and recent pictures, two drawn ahead, one more under way.
    const int most = 2 * (PreviewFiles::Recent + 3);
    for (int page = 2; page <= pages; ++page) {
        QVERIFY2(pressAndWait(Qt::Key_Down), qPrintable(QString::number(page)));
        const qsizetype files = filesIn(previews()).size();
        QVERIFY2(files <= most,
                 qPrintable(QStringLiteral("%1 files at page %2").arg(files).arg(page)));
    }
    checkShows(pages, 0);
    // The pages next to the last are kept already: none is drawn ahead.
    QVERIFY(waitForPagesAhead({}));
    // Only the pictures kept have files, and those are of the last pages.
    const PreviewFiles& kept = m_window->preview().previewFiles();
    QStringList keptFiles;
    for (const PreviewFiles::Picture& picture : kept.pictures()) {
        QVERIFY2(picture.page > pages - PreviewFiles::Recent,
                 qPrintable(QString::number(picture.page)));
        keptFiles << QFileInfo(picture.image).fileName() << QFileInfo(picture.tmpFile).fileName();
    }
    keptFiles.sort();
    QCOMPARE(filesIn(previews()), keptFiles);
    QCOMPARE(kept.pictures().size(), PreviewFiles::Recent);

    // Another document: none of the pictures stays.
    const QString other = m_dir->filePath(QStringLiteral("Other.pdf"));
    fixtures::writeNumberedPages(other, 2);
    QVERIFY(openDocument(other, 2));
    QCOMPARE(filesIn(previews()), QStringList());
}

// While a picture is looked at, the next row's page is drawn ahead, and the
// previous one's where it is not kept: Down (or Up) then shows it from that
// file, without drawing it again.
void TestPreview::downShowsThePageDrawnAhead() {
    m_window->preview().setDrawAhead(true);
    QVERIFY(openFixture());
    clickRow(2);
    QVERIFY(QTest::qWaitFor([&] { return !m_window->pdfPreview->pixmap().isNull(); }, 60000));
    checkShows(3, 4);
    QVERIFY(waitForPagesAhead({2, 4}));
    const QStringList drawnBefore = images();
    QCOMPARE(drawnBefore.size(), 3);

    // Looked at as each row's preview has been asked for.
    int drawnOnTheWay = 0;
    const QMetaObject::Connection watch =
        connect(&m_window->pageList(), &PageList::previewWanted, this, [&] {
            drawnOnTheWay += m_window->preview().pageDrawing() != 0 ||
                             m_window->LblPreviewStatus->text() == Generating;
        });
    m_window->lv->setFocus();
    QVERIFY(pressAndWait(Qt::Key_Down));
    checkShows(4, 5);
    QVERIFY(pressAndWait(Qt::Key_Up));
    checkShows(3, 4);
    QVERIFY(pressAndWait(Qt::Key_Up));
    checkShows(2, 4);
    disconnect(watch);
    // Shown from the files drawn ahead: nothing was drawn on the way, and no
    // "...Generating..." showed.
    QCOMPARE(drawnOnTheWay, 0);
    for (const QString& image : drawnBefore)
        QVERIFY2(images().contains(image), qPrintable(image));
    // Once the user is idle again, the next ones are drawn ahead.
    QVERIFY(waitForPagesAhead({1}));
    QVERIFY(m_services->messages.isEmpty());
}

// A page that takes for ever is being drawn ahead: a key that asks for
// another page has it drawn at once by the helper of the rows chosen, and
// the drawing ahead of a row far from it stops.
void TestPreview::drawingAheadNeverHoldsAClickUp() {
    m_window->preview().setDrawAhead(true);
    const QString endless = m_dir->filePath(QStringLiteral("Endless.pdf"));
    fixtures::writeEndlessFirstPage(endless, 5);
    QVERIFY(openDocument(endless, 5));
    // No render is abandoned on the way: only an answer that never came
    // would end the wait.
    m_window->preview().setRenderTimeout(10 * 60 * 1000);
    clickRow(1);
    QVERIFY(QTest::qWaitFor([&] { return !m_window->pdfPreview->pixmap().isNull(); }, 60000));
    // Page 3 drawn ahead, then page 1, which never ends.
    QVERIFY(QTest::qWaitFor([&] { return m_window->preview().pageDrawingAhead() == 1; }, 60000));
    m_window->lv->setFocus();
    QVERIFY(pressAndWait(Qt::Key_End));
    checkShows(5, 0); // page 1 cannot be drawn to compare with
    QVERIFY(QTest::qWaitFor([&] { return m_window->preview().pageDrawingAhead() != 1; }, 60000));
    // Page 3, drawn ahead before, is kept as a recent picture.
    QVERIFY(waitForPagesAhead({3, 4}));
    QVERIFY(m_services->messages.isEmpty());
}

// Pictures are of their own document: the same page of the next one is
// drawn from it, not taken from the pictures of the last.
void TestPreview::picturesOfTheLastDocumentAreNotShown() {
    m_window->preview().setDrawAhead(true);
    QVERIFY(openFixture());
    clickRow(0);
    QVERIFY(QTest::qWaitFor([&] { return !m_window->pdfPreview->pixmap().isNull(); }, 60000));
    QVERIFY(waitForPagesAhead({2}));

    // The same pages, each turned a quarter: every picture differs.
    const QString turned = m_dir->filePath(QStringLiteral("Turned.pdf"));
    QString error;
    QVERIFY2(
        runTool(tool("qpdf"), {m_doc, QStringLiteral("--rotate=+90"), turned}, nullptr, &error),
        qPrintable(error));
    QVERIFY(openDocument(turned, 6));
    clickRow(0);
    QVERIFY(QTest::qWaitFor([&] { return !m_window->pdfPreview->pixmap().isNull(); }, 60000));
    m_window->lv->setFocus();
    QVERIFY(pressAndWait(Qt::Key_Down));
    checkShows(2);
}

namespace {

// The child of windowEndsPromptlyWhileDrawing: the program as main() runs it,
// with document open, that closes its window once the first page of document
// is being drawn, and says "closing", its temporary folder and its helpers'
// process ids on one line.
int closeWhileDrawing(int argc, char** argv) {
    PdfEngine::tuneProcessHeap();
    PdfEngine::keepRendererReady();
    QApplication app(argc, argv);
    ScriptedServices services;
    frmStep1 window(services);
    window.preview().setRenderTimeout(600000);
    window.show();
    bool asked = false;
    QObject::connect(&window.intake(), &DocumentIntake::busyChanged, &window, [&](bool busy) {
        if (busy || asked)
            return;
        asked = true;
        if (!window.intake().hasDocument()) {
            app.exit(3);
            return;
        }
        selectPageQuietly(window, 1);
        window.lv_ItemClick();
        // The page's helper has it by then, and draws.
        QTimer::singleShot(500, &window, [&] {
            if (window.preview().pageDrawing() != 1) {
                app.exit(4);
                return;
            }
            QByteArray line = "closing " + QFile::encodeName(window.tempFolderPath());
            for (qint64 pid : renderHelpers())
                line += ' ' + QByteArray::number(pid);
            std::printf("%s\n", line.constData());
            std::fflush(stdout);
            window.close();
        });
    });
    window.openDocument(QString::fromLocal8Bit(argv[2]));
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--close-while-drawing") == 0)
        return closeWhileDrawing(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestPreview test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_preview.moc"
