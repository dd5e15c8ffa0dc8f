// The page preview of the window: a click or a keyboard move on the page list
// renders that page through the engine into the temporary folder and shows it.

#include "PdfFixtures.h"
#include "PeerTools.h"
#include "ScriptedServices.h"
#include "TestFiles.h"
#include "frmStep1.h"

#include <poppler-qt6.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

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

} // namespace

class TestPreview : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clickedRowsShowTheirPages();
    void keyboardMovesPreview();
    void everyClickLeavesItsTwoFiles();
    void checkBoxClickIsNoPreview();
    void dotTmpInFolderName();
    void selectionChangedDuringSecondYield();
    void linkAtImageNameIsReplaced();
    void previewAfterEngineReleased();
    void failureKeepsPicture_data();
    void failureKeepsPicture();
    void nothingWithoutSelectedRow_data();
    void nothingWithoutSelectedRow();
    void previewDuringRunLeavesOutputAlone();

private:
    // Opens the numbered fixture and waits until every page is listed.
    bool openFixture(int pages = 6);
    void clickRow(int row);
    // Waits until jpgs images are in the temporary folder (each preview writes one).
    bool waitForImages(int jpgs);
    QStringList images() const;
    // The window's own temporary folder, where the previews go (ends with "/").
    QString previews() const;
    // Checks that the picture shown is page as Poppler draws it, fitted to the box, and
    // clearly not another of the pages 1 to 3.
    void checkShows(int page);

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
    m_window->openDocument(m_doc);
    return QTest::qWaitFor([&] { return m_window->lv->topLevelItemCount() == pages; }) &&
           m_window->state.objPdf != nullptr;
}

void TestPreview::clickRow(int row) {
    QTreeWidget* lv = m_window->lv;
    QTreeWidgetItem* item = lv->topLevelItem(row);
    lv->scrollToItem(item);
    const QRect rect = lv->visualItemRect(item);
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
    // A preview runs whole inside one turn of the event loop, so once its image
    // is there the picture is shown too.
    const bool reached = QTest::qWaitFor([&] { return images().size() >= jpgs; });
    QTest::qWait(20); // a stray second preview would show up here
    return reached && images().size() == jpgs;
}

void TestPreview::checkShows(int page) {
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
    for (int other = 1; other <= 3; ++other) {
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
    QTest::keyClick(m_window->lv, Qt::Key_Up);
    QVERIFY(waitForImages(4));
    checkShows(2);
}

void TestPreview::everyClickLeavesItsTwoFiles() {
    QVERIFY(openFixture());
    clickRow(1);
    QVERIFY(waitForImages(1));
    // The same row again: rendered anew, into new files.
    clickRow(1);
    QVERIFY(waitForImages(2));
    const QStringList files = filesIn(previews());
    QCOMPARE(files.size(), 4);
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
    QTreeWidget* lv = m_window->lv;
    QTreeWidgetItem* item = lv->topLevelItem(2);
    const QRect rect = lv->visualItemRect(item);
    // The check box sits at the left end of the first column.
    const int indicator = lv->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, lv);
    const QPoint box(rect.left() + 3 + indicator / 2, rect.center().y());
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier, box);
    QCOMPARE(item->checkState(0), Qt::Checked);
    clickRow(2);
    QVERIFY(waitForImages(1));
    // The box of the row shown: ticking it renders nothing new.
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier, box);
    QCOMPARE(item->checkState(0), Qt::Unchecked);
    QTest::qWait(50);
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

void TestPreview::selectionChangedDuringSecondYield() {
    QVERIFY(openFixture());
    int yields = 0;
    m_window->onYield = [&] {
        if (++yields != 2)
            return;
        // Another row chosen while the first one's file is being made; quietly,
        // so that no preview of its own runs.
        const QSignalBlocker quiet(m_window->lv);
        m_window->lv->setCurrentItem(m_window->lv->topLevelItem(2));
    };
    clickRow(0);
    QVERIFY(waitForImages(1));
    m_window->onYield = nullptr;
    QVERIFY(yields >= 3); // and more while the page is drawn
    checkShows(3);
    QCOMPARE(filesIn(previews()).size(), 2);
}

void TestPreview::linkAtImageNameIsReplaced() {
    QVERIFY(openFixture());
    const QString victim = m_dir->filePath(QStringLiteral("victim.txt"));
    writeBytes(victim, "keep");
    int yields = 0;
    QString planted;
    m_window->onYield = [&] {
        if (++yields != 2)
            return;
        // The empty file exists now: plant a link where its image will go.
        const QStringList tmps =
            QDir(previews()).entryList({QStringLiteral("cDg*.tmp")}, QDir::Files);
        if (tmps.size() != 1)
            return;
        planted = previews() + tmps.first().chopped(4) + QLatin1String(".jpg");
        QVERIFY(QFile::link(victim, planted));
    };
    clickRow(0);
    QVERIFY(QTest::qWaitFor([&] { return !m_window->pdfPreview->pixmap().isNull(); }));
    m_window->onYield = nullptr;
    QVERIFY(!planted.isEmpty());
    QVERIFY2(!QFileInfo(planted).isSymLink(), "the link was followed, not replaced");
    QCOMPARE(readBytes(victim), QByteArray("keep"));
    QVERIFY(!QImage(planted).isNull());
    checkShows(1);
    QCOMPARE(m_window->LblPreviewStatus->text(), QString());
    QVERIFY(m_services->messages.isEmpty());
}

void TestPreview::previewAfterEngineReleased() {
    QVERIFY(openFixture());
    clickRow(0);
    QVERIFY(waitForImages(1));
    // As a finished run leaves it.
    m_window->state.objPdf.reset();
    clickRow(2);
    QVERIFY(waitForImages(2));
    checkShows(3);
    QVERIFY(m_window->state.objPdf);
    QCOMPARE(m_window->LblPreviewStatus->text(), QString());
    QVERIFY(m_services->messages.isEmpty());
}

void TestPreview::failureKeepsPicture_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("temporary folder missing") << "missing temp";
    QTest::newRow("document gone with the engine") << "document gone";
    QTest::newRow("render abandoned") << "render timeout";
}

void TestPreview::failureKeepsPicture() {
    QFETCH(QString, failure);
    QVERIFY(openFixture());
    clickRow(0);
    QVERIFY(waitForImages(1));
    const qint64 before = m_window->pdfPreview->pixmap().cacheKey();

    if (failure == QLatin1String("missing temp")) {
        m_tmpDir->set(m_dir->filePath(QStringLiteral("missing")));
    } else if (failure == QLatin1String("document gone")) {
        m_window->state.objPdf.reset();
        QVERIFY(QFile::remove(m_doc));
    } else {
        // Every render takes longer than this.
        m_window->state.objPdf->setRenderTimeout(0);
    }
    clickRow(2);
    QVERIFY(QTest::qWaitFor([&] {
        const QString status = m_window->LblPreviewStatus->text();
        return !status.isEmpty() && status != Generating;
    }));
    QTest::qWait(20);
    QCOMPARE(m_window->pdfPreview->pixmap().cacheKey(), before);
    QVERIFY(!m_window->LblPreviewStatus->text().isEmpty());
    QVERIFY(m_window->LblPreviewStatus->text() != Generating);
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
    QTest::qWait(20);
    QCOMPARE(filesIn(previews()), QStringList());
    QVERIFY(m_window->pdfPreview->pixmap().isNull());
    QCOMPARE(m_window->LblPreviewStatus->text(), QString());
    QVERIFY(m_services->messages.isEmpty());
}

void TestPreview::previewDuringRunLeavesOutputAlone() {
    QVERIFY(openFixture());
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    m_window->OptExtractAll->click();
    m_services->folderAnswers << out;

    // Between the run's pages, previews of pages other than the one being
    // copied move the engine's current page and render from its document.
    int runYields = 0;
    int previews = 0;
    bool previewing = false;
    bool previewedMidRun = true;
    m_window->onYield = [&] {
        if (previewing || ++runYields % 3 != 0)
            return;
        previewing = true;
        previewedMidRun = previewedMidRun && !m_window->CmdProcess->isEnabled();
        {
            const QSignalBlocker quiet(m_window->lv);
            m_window->lv->setCurrentItem(m_window->lv->topLevelItem(previews % 3));
        }
        m_window->lv_ItemClick();
        ++previews;
        previewing = false;
    };
    m_window->CmdProcess->click();
    m_window->onYield = nullptr;

    QVERIFY(previews >= 3);
    QVERIFY(previewedMidRun);
    QCOMPARE(images().size(), previews);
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

    // The run released the engine: the next click loads the document again.
    QVERIFY(!m_window->state.objPdf);
    clickRow(2);
    QVERIFY(waitForImages(previews + 1));
    checkShows(3);
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
