// The page viewer on its own, over the rows of a page list: thumbnails drawn
// as they come into view by the real helper programs, ticks that are the
// list's, the grid reflowing with the window, the thumbnails' size, the large
// page's fits and zooms, a long document scrolled through within the memory
// budget, a hostile page, and the settings kept for the next start.

#include "PageViewer.h"

#include "LargePage.h"
#include "PageList.h"
#include "PageListModel.h"
#include "PdfFixtures.h"
#include "ScriptedServices.h"
#include "ThumbnailGrid.h"
#include "Thumbnails.h"
#include "WindowColours.h"
#include "WindowProbe.h"
#include "frmStep1.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

// A viewer over the rows of a page list, as the window makes them.
struct Viewer {
    ScriptedServices services;
    QTreeView list;
    PageList pages{&list, services, &list};
    PageListModel& rows = *pages.model();
    std::unique_ptr<PageViewer> viewer;

    // sized: at 900 x 700, else as the settings say.
    Viewer(const QString& document, int count, bool sized = true) {
        rows.clear(QFileInfo(document).fileName());
        rows.listUpTo(count);
        viewer = std::make_unique<PageViewer>(&rows);
        pages.attachView(viewer->grid());
        viewer->setDocument(document, QString(), count, PageLabels());
        if (sized)
            viewer->resize(900, 700);
        viewer->show();
    }

    ThumbnailGrid* grid() const { return viewer->grid(); }
    Thumbnails* thumbnails() const { return viewer->thumbnails(); }

    // Every page in view has its picture (or its failure).
    bool inViewDrawn(int timeout = 60000) const {
        return QTest::qWaitFor(
            [&] {
                const QList<int> pages = grid()->pagesInView();
                if (pages.isEmpty())
                    return false;
                for (int page : pages)
                    if (thumbnails()->picture(page).isNull() &&
                        thumbnails()->failure(page).isEmpty())
                        return false;
                return true;
            },
            timeout);
    }
};

} // namespace

class tst_viewer : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_sixty, m_long, m_hostile;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The settings of this test's own, not the user's.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
        m_sixty = m_dir.filePath(QStringLiteral("sixty.pdf"));
        fixtures::writeNumberedPages(m_sixty, 60);
        m_long = m_dir.filePath(QStringLiteral("long.pdf"));
        fixtures::writeNumberedPages(m_long, 3000);
        m_hostile = m_dir.filePath(QStringLiteral("hostile.pdf"));
        fixtures::writeEndlessFirstPage(m_hostile, 8);
    }

    // The window's title names the document; the pages in view are drawn,
    // each a picture no larger than the thumbnails' side, and none beyond a
    // screenful either way is asked for.
    void thumbnailsOfThePagesInView() {
        Viewer v(m_sixty, 60);
        QCOMPARE(v.viewer->windowTitle(), QStringLiteral("Pages - sixty.pdf"));
        QVERIFY(v.inViewDrawn());
        const QList<int> shown = v.grid()->pagesInView();
        QVERIFY(shown.size() >= 4);
        QCOMPARE(shown.first(), 1);
        const int side = int(v.grid()->thumbnailSide() * v.grid()->devicePixelRatioF());
        for (int page : shown) {
            const QImage picture = v.thumbnails()->picture(page);
            QVERIFY(!picture.isNull());
            QVERIFY(std::max(picture.width(), picture.height()) <= side);
        }
        QTRY_COMPARE(v.thumbnails()->pending(), 0);
        // A screenful either way at most: the far pages are not drawn.
        QVERIFY(v.thumbnails()->picture(60).isNull());
    }

    // A tick given in the grid is the list's, and the other way round; the
    // status counts them.
    void ticksAreTheLists() {
        Viewer v(m_sixty, 60);
        QVERIFY(QTest::qWaitForWindowExposed(v.viewer.get()));
        QCOMPARE(v.viewer->status()->text(), QStringLiteral("0 of 60 pages ticked"));
        v.viewer->setCurrentPage(3);
        QTest::keyClick(v.grid(), Qt::Key_Space);
        QVERIFY(v.rows.isTicked(2));
        v.rows.setTicked(9, true);
        QCOMPARE(v.viewer->status()->text(), QStringLiteral("2 of 60 pages ticked"));
        QTest::keyClick(v.grid(), Qt::Key_Space);
        QVERIFY(!v.rows.isTicked(2));
        // Ctrl+A, then Space: every page.
        QTest::keyClick(v.grid(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(v.grid(), Qt::Key_Space);
        QCOMPARE(v.rows.tickedCount(), 60);
        QCOMPARE(v.viewer->status()->text(), QStringLiteral("60 of 60 pages ticked"));
        // What a screen reader says of a thumbnail.
        QCOMPARE(v.rows.index(11, 0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Page 12, ticked"));
    }

    // The grid reflows with the window's width, and the thumbnails' size
    // follows the slider and Ctrl + wheel.
    void gridReflowsAndThumbnailsResize() {
        Viewer v(m_sixty, 60);
        v.viewer->largePageAction()->setChecked(false);
        QVERIFY(QTest::qWaitForWindowExposed(v.viewer.get()));
        const auto perRow = [&] {
            const int top = v.grid()->visualRect(v.rows.index(0, 0)).top();
            int n = 0;
            while (n < 60 && v.grid()->visualRect(v.rows.index(n, 0)).top() == top)
                ++n;
            return n;
        };
        const int wide = perRow();
        v.viewer->resize(450, 700);
        QTRY_VERIFY(perRow() < wide);
        const int narrow = perRow();
        QVERIFY(narrow >= 1);

        const int side = v.grid()->thumbnailSide();
        v.viewer->sizeSlider()->setValue(side + 80);
        QCOMPARE(v.grid()->thumbnailSide(), side + 80);
        QTRY_VERIFY(perRow() <= narrow);
        QWheelEvent wheel(QPointF(20, 20), v.grid()->viewport()->mapToGlobal(QPointF(20, 20)),
                          QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(v.grid()->viewport(), &wheel);
        QVERIFY(v.grid()->thumbnailSide() < side + 80);
        QCOMPARE(v.viewer->sizeSlider()->value(), v.grid()->thumbnailSide());
        // Drawn again at the new size.
        QVERIFY(v.inViewDrawn());
    }

    // The large page: the current page at the view's size, fit width wider
    // than fit page, 200 % twice 100 %, sharp for the screen's pixels.
    void largePageFitsAndZooms() {
        Viewer v(m_sixty, 60);
        LargePage* large = v.viewer->largePage();
        QSignalSpy drawn(large, &LargePage::drawn);
        v.viewer->setCurrentPage(7);
        QTRY_VERIFY_WITH_TIMEOUT(large->picturePage() == 7 && large->page() == 7, 60000);
        const QImage fitPage = large->picture();
        QVERIFY(!fitPage.isNull());
        QVERIFY(fitPage.height() <= int(large->viewport()->height() * large->devicePixelRatioF()));

        large->setFit(LargePage::Fit::Width);
        QTRY_VERIFY_WITH_TIMEOUT(large->picture().width() > fitPage.width() ||
                                     large->viewport()->width() < fitPage.width() + 20,
                                 60000);
        large->setZoom(100);
        QTRY_VERIFY_WITH_TIMEOUT(
            large->picture().size() != fitPage.size() && large->picturePage() == 7, 60000);
        QTest::qWait(200);
        const QSize hundred = large->picture().size();
        large->setZoom(200);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(large->picture().width() - 2 * hundred.width()) <= 4, 60000);
        large->zoomBy(1);
        QCOMPARE(large->zoom(), 250);
        large->setZoom(1000);
        QCOMPARE(large->zoom(), int(LargePage::LargestZoom));
        QVERIFY(large->horizontalScrollBar()->maximum() > 0); // larger than the view: it scrolls
    }

    // Scrolling a long document from top to bottom: the pages in view are
    // drawn wherever the grid is, those scrolled past are dropped from the
    // queue, and the pictures kept stay within the budget.
    void longDocumentScrolledThrough() {
        Viewer v(m_long, 3000);
        v.viewer->largePageAction()->setChecked(false);
        QVERIFY(v.inViewDrawn());
        QScrollBar* bar = v.grid()->verticalScrollBar();
        for (int step = 1; step <= 10; ++step) {
            bar->setValue(bar->maximum() * step / 10);
            QTest::qWait(5);
            QVERIFY(v.thumbnails()->pending() <= 3 * v.grid()->pagesInView().size());
        }
        QVERIFY(v.inViewDrawn());
        QVERIFY(v.grid()->pagesInView().contains(3000));
        // Wherever the view's top cuts the grid, in a cell or in the gap
        // between two rows, the pages in view are known (and drawn).
        bar->setValue(bar->maximum() / 2);
        const int row = v.grid()->visualRect(v.rows.index(0, 0)).height() + 8;
        for (int offset = 0; offset < row; ++offset) {
            bar->setValue(bar->maximum() / 2 + offset);
            QVERIFY2(!v.grid()->pagesInView().isEmpty(), qPrintable(QString::number(offset)));
        }
        QVERIFY(v.inViewDrawn());
        QVERIFY(v.thumbnails()->bytesKept() <= Thumbnails::budgetBytes());
    }

    // A page that sends its helper into endless work passes its deadline and
    // shows the reason; the others are drawn all the same.
    void hostilePageHoldsUpNoOther() {
        Viewer v(m_hostile, 8);
        v.viewer->setRenderTimeout(1500);
        QVERIFY(v.inViewDrawn());
        QVERIFY(v.thumbnails()->picture(1).isNull());
        QVERIFY(!v.thumbnails()->failure(1).isEmpty());
        for (int page = 2; page <= 8; ++page)
            QVERIFY2(!v.thumbnails()->picture(page).isNull(), qPrintable(QString::number(page)));
    }

    // Its size, place and thumbnail size are kept for the next start.
    void settingsKeptForTheNextStart() {
        {
            Viewer v(m_sixty, 60);
            v.viewer->resize(640, 520);
            v.viewer->sizeSlider()->setValue(232);
            v.viewer->largePageAction()->setChecked(false);
            v.viewer->close();
        }
        Viewer again(m_sixty, 60, false);
        QCOMPARE(again.viewer->size(), QSize(640, 520));
        QCOMPARE(again.grid()->thumbnailSide(), 232);
        QVERIFY(!again.viewer->largePageAction()->isChecked());
        const QString file =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/pagelift.conf");
        QVERIFY2(file.startsWith(m_dir.path()), qPrintable(file));
        QVERIFY(QFileInfo::exists(file));
    }

    // Under a dark desktop palette as under the light one: the pages'
    // numbers and the status at 4.5:1, a chosen page's number on its
    // highlight too, and the boxes' edges at 3:1 against the grid.
    void readableOnEitherPalette() {
        const QPalette light = QApplication::palette();
        QPalette dark = light;
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            dark.setColor(group, QPalette::Window, QColor(49, 54, 59));
            dark.setColor(group, QPalette::WindowText, QColor(239, 240, 241));
            dark.setColor(group, QPalette::Base, QColor(35, 38, 41));
            dark.setColor(group, QPalette::Text, QColor(239, 240, 241));
            dark.setColor(group, QPalette::Highlight, QColor(61, 174, 233));
            dark.setColor(group, QPalette::HighlightedText, QColor(239, 240, 241));
        }
        for (const QPalette& desktop : {light, dark}) {
            QApplication::setPalette(desktop);
            Viewer v(m_sixty, 60);
            QVERIFY(QTest::qWaitForWindowExposed(v.viewer.get()));
            const QPalette& grid = v.grid()->palette();
            using colours::contrast;
            QVERIFY(contrast(grid.color(QPalette::Text), grid.color(QPalette::Base)) >= 4.5);
            QVERIFY(contrast(grid.color(QPalette::HighlightedText),
                             grid.color(QPalette::Highlight)) >= 4.5);
            const QPalette& status = v.viewer->status()->palette();
            QVERIFY(contrast(status.color(QPalette::WindowText), status.color(QPalette::Window)) >=
                    4.5);
            // A box as drawn, unticked, under a cell of its grid.
            const QRect cell = v.grid()->visualRect(v.rows.index(0, 0));
            const QImage drawn = v.grid()->viewport()->grab().toImage();
            double most = 1;
            for (int y = cell.bottom() - 24; y <= cell.bottom(); ++y)
                for (int x = cell.left(); x < cell.left() + 24; ++x)
                    if (drawn.rect().contains(x, y))
                        most = std::max(
                            most, contrast(drawn.pixelColor(x, y), grid.color(QPalette::Base)));
            QVERIFY2(most >= 3.0, qPrintable(QString::number(most)));
        }
        QApplication::setPalette(light);
    }

    // The viewer of the window: opened from the list's menu, by its key and
    // by a double click on the preview; the document's name in its title.
    void openedFromTheWindow() {
        ScriptedServices services;
        frmStep1 window(services);
        window.show();
        QVERIFY(openAndList(window, m_sixty));
        QVERIFY(!window.pageViewer());
        QAction* view = window.pageList().viewPagesAction();
        QCOMPARE(view->text(), QStringLiteral("&View Pages..."));
        QCOMPARE(view->shortcut(), QKeySequence(Qt::Key_F7));
        QVERIFY(window.lvMenu->actions().contains(view));
        view->trigger();
        QVERIFY(window.pageViewer());
        QVERIFY(window.pageViewer()->isVisible());
        QCOMPARE(window.pageViewer()->windowTitle(), QStringLiteral("Pages - sixty.pdf"));
        window.pageViewer()->close();
        QTest::keyClick(window.lv, Qt::Key_F7);
        QVERIFY(window.pageViewer()->isVisible());
        window.pageViewer()->close();
        QTest::mouseDClick(window.pdfPreview, Qt::LeftButton);
        QVERIFY(window.pageViewer()->isVisible());
        // Resizable and maximisable, unlike the main window.
        QVERIFY(window.pageViewer()->minimumSize() != window.pageViewer()->maximumSize());
        QVERIFY(window.pageViewer()->windowFlags() & Qt::Window);
    }

    // A thumbnail clicked makes its row the list's current one and shows its
    // preview; moving in the list moves the viewer's mark; a tick in either
    // place is the other's.
    void currentPageAndTicksSharedWithTheList() {
        ScriptedServices services;
        frmStep1 window(services);
        window.show();
        QVERIFY(openAndList(window, m_sixty));
        window.openPageViewer();
        PageViewer* viewer = window.pageViewer();
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        ThumbnailGrid* grid = viewer->grid();
        const QRect cell = grid->visualRect(window.lvModel->index(4, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(currentPage(window), 5);
        QTRY_COMPARE_WITH_TIMEOUT(window.pdfPreview->accessibleName(),
                                  QStringLiteral("Preview of page 5"), 60000);
        QTest::keyClick(window.lv, Qt::Key_Down);
        QCOMPARE(viewer->currentPage(), 6);
        QTest::keyClick(grid, Qt::Key_Space);
        QVERIFY(isTicked(window, 6));
        setTicked(window, 9);
        QCOMPARE(viewer->status()->text(), QStringLiteral("2 of 60 pages ticked"));
        // The list's menu on the grid ticks the grid's selection.
        grid->selectionModel()->select(window.lvModel->index(19, 0), QItemSelectionModel::Select);
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, cell.center(),
                               grid->viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(grid->viewport(), &menu);
        QTRY_VERIFY(window.lvMenu->isVisible());
        window.lvMenu->hide();
        window.pageList().tickSelectedRows();
        QVERIFY(isTicked(window, 20));
    }

    // A page ticked in the viewer during a run, on a row still ahead of it,
    // is written.
    void tickedDuringARun() {
        ScriptedServices services;
        frmStep1 window(services);
        window.show();
        QVERIFY(openAndList(window, m_sixty));
        window.openPageViewer();
        PageViewer* viewer = window.pageViewer();
        setTicked(window, 1);
        actDuringRun(window, [&](const RunServices::Progress& progress) {
            if (progress.page != 1)
                return;
            viewer->setCurrentPage(40);
            QTest::keyClick(viewer->grid(), Qt::Key_Space);
        });
        QTemporaryDir out;
        services.folderAnswers << out.path();
        window.CmdProcess->click();
        QVERIFY(waitForRun(window));
        actDuringRun(window, nullptr);
        QCOMPARE(QDir(out.filePath(QStringLiteral("sixty"))).entryList(QDir::Files),
                 (QStringList{QStringLiteral("sixty1.pdf"), QStringLiteral("sixty40.pdf")}));
    }

    // Opening another document shows that one; a document that cannot be
    // opened closes the viewer with the one before; so does the window.
    void followsTheDocument() {
        ScriptedServices services;
        frmStep1 window(services);
        window.show();
        QVERIFY(openAndList(window, m_sixty));
        window.openPageViewer();
        PageViewer* viewer = window.pageViewer();
        QVERIFY(openAndList(window, m_hostile));
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Pages - hostile.pdf"));
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->status()->text(), QStringLiteral("0 of 8 pages ticked"));
        const QString broken = m_dir.filePath(QStringLiteral("broken.pdf"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a PDF at all\n");
        file.close();
        QVERIFY(openAndList(window, broken));
        QVERIFY(!viewer->isVisible());
        QVERIFY(openAndList(window, m_sixty));
        window.openPageViewer();
        QVERIFY(viewer->isVisible());
        window.close();
        QVERIFY(!viewer->isVisible());
    }
};

QTEST_MAIN(tst_viewer)
#include "tst_viewer.moc"
