// Drives the real window offscreen as a user would (open, tick, extract,
// click a row), with the dialogs answered by a script, and prints what each
// task cost as key=value pairs on one line:
//
//   pagelift_bench list DOC                 open -> "N Pages Found"
//   pagelift_bench ticks DOC                every row ticked, unticked, inverted;
//                                           "Tick Pages..." 1-N; Space on all rows
//   pagelift_bench extract DOC OUTDIR       all pages, one file each
//   pagelift_bench extract-tenth DOC OUTDIR pages 1, 11, 21, ... one file each
//   pagelift_bench combined DOC OUTDIR      pages 1, 11, 21, ... in one file
//   pagelift_bench preview DOC PAGE...      row click -> picture shown, per page
//   pagelift_bench preview-down DOC PAGE    row click, a second to look at it, then
//                                           Down -> the next page's picture shown
//   pagelift_bench viewer DOC               the page viewer opened -> every thumbnail in
//                                           its grid (6 x 5 at 160 pixels) drawn
//   pagelift_bench viewer-scroll DOC        the viewer's grid scrolled from top to
//                                           bottom, a screenful a step, each drawn
//   pagelift_bench viewer-large DOC PAGE    a thumbnail clicked -> its page drawn large
//   pagelift_bench smoke                    every task once on a small document
//
// seconds= is the time of the task alone (for extraction: the run, after the
// document was listed); open_seconds= the listing before it; for list,
// rows_seconds= until every row was there (the outline's chapters may be
// read a while longer, the window busy until they are); rss_kb= the
// process's peak resident memory; bytes= and files= what the run wrote;
// pause_ms= the longest the window went without handling its events;
// workers= how many worker threads the run was given (0: the engine's choice),
// run_workers= how many it had; rss_after_kb= the process's resident memory a
// second after the run ended (the engine released), as the window lives on;
// for ticks, seconds= is the longest of its changes, each given in ms
// (tick_all_ms= ...), from the call until the list has repainted.
//
// PAGELIFT_WORKERS=N in the environment gives the window's runs N workers
// (RunHost::setWorkers); unset or 0 leaves the number to the engine.
// PAGELIFT_DRAW_AHEAD=0 has the window draw no page ahead of the user
// (PagePreview::setDrawAhead): every picture drawn when it is asked for.

#include "DocumentIntake.h"
#include "DocumentOpening.h"
#include "LargePage.h"
#include "PageList.h"
#include "PageListModel.h"
#include "PagePreview.h"
#include "PageViewer.h"
#include "PdfEngine.h"
#include "PdfFixtures.h"
#include "RunHost.h"
#include "ScriptedServices.h"
#include "ThumbnailGrid.h"
#include "Thumbnails.h"
#include "frmStep1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace {

// A task that cannot be measured: the window did not do what a user expects.
struct BenchError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr int kWaitLimitMs = 600000; // hang guard for a handler that never finishes

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // kilobytes on Linux
}

// The process's resident memory now, in kilobytes.
long rssNowKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

QString fmtSeconds(qint64 ns) {
    return QString::number(double(ns) / 1e9, 'f', 6);
}

// Lets events run until done() holds; throws after the hang guard.
void waitFor(const std::function<bool()>& done, const char* what) {
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > kWaitLimitMs)
            throw BenchError(std::string("timed out waiting for ") + what);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Throws when the window reported a warning or an error in a message box.
void checkNoWarnings(const ScriptedServices& services, int from = 0) {
    for (int i = from; i < services.messages.size(); ++i) {
        const auto& m = services.messages.at(i);
        if (m.icon == QMessageBox::Warning || m.icon == QMessageBox::Critical)
            throw BenchError("the window warned: " + m.text.toStdString());
    }
}

struct Tree {
    qint64 bytes = 0;
    int files = 0;
};

Tree measureTree(const QString& folder) {
    Tree t;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        t.bytes += it.fileInfo().size();
        ++t.files;
    }
    return t;
}

// How long the event loop goes without turning while a handler runs: the
// longest pause a user would feel (paints and clicks wait that long).
class PauseMeter {
public:
    PauseMeter() {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] { tick(); });
    }
    void start() {
        longest = 0;
        last.start();
        timer.start();
    }
    QString stopMs() {
        tick();
        timer.stop();
        return QString::number(double(longest) / 1e6, 'f', 1);
    }

private:
    void tick() {
        longest = std::max(longest, last.nsecsElapsed());
        last.restart();
    }
    QTimer timer;
    QElapsedTimer last;
    qint64 longest = 0;
};

class Bench {
public:
    Bench() : window(services) {
        const QWidget* controls[] = {
            window.cmdAdd,        window.lblCount,           window.lv,          window.pdfPreview,
            window.OptExtractAll, window.OptExtractSelected, window.ChkAllinOne, window.CmdProcess};
        for (const QWidget* control : controls)
            if (!control)
                throw BenchError("the window lacks a control this benchmark drives");
        workers = qEnvironmentVariableIntValue("PAGELIFT_WORKERS");
        window.runHost().setWorkers(workers);
        bool set = false;
        const int ahead = qEnvironmentVariableIntValue("PAGELIFT_DRAW_AHEAD", &set);
        drawAhead = !set || ahead != 0;
        window.preview().setDrawAhead(drawAhead);
        window.show();
        QCoreApplication::processEvents();
    }

    // Opens doc through the open dialog, as a click on cmdAdd would, and waits
    // for the page count; returns the seconds it took.
    qint64 open(const QString& doc) {
        if (!QFileInfo(doc).isFile())
            throw BenchError("no such document: " + doc.toStdString());
        const int before = services.messages.size();
        services.openAnswers = {QFileInfo(doc).absoluteFilePath()};
        QElapsedTimer timer;
        meter.start();
        timer.start();
        window.cmdAdd->click();
        rowsNs = -1;
        waitFor(
            [&] {
                if (rowsNs < 0 && window.lblCount->text().endsWith(QLatin1String("Pages Found")))
                    rowsNs = timer.nsecsElapsed();
                return !window.intake().isBusy();
            },
            "the page count");
        const qint64 ns = timer.nsecsElapsed();
        if (rowsNs < 0)
            rowsNs = ns;
        openPauseMs = meter.stopMs();
        checkNoWarnings(services, before);
        pages = window.lblCount->text().section(QLatin1Char(' '), 0, 0).toInt();
        if (pages <= 0 || window.lvModel->rowCount() != pages)
            throw BenchError("the window listed " + std::to_string(window.lvModel->rowCount()) +
                             " rows for \"" + window.lblCount->text().toStdString() + "\"");
        return ns;
    }

    // Ticks the rows of pages 1, 11, 21, ...
    void tickEveryTenth() {
        window.OptExtractSelected->click();
        for (int row = 0; row < window.lvModel->rowCount(); row += 10)
            window.lvModel->setTicked(row, true);
    }

    // Runs the extraction into outDir with the folder picker answered, until
    // the completion message; returns the seconds of the run.
    qint64 run(const QString& outDir) {
        QDir().mkpath(outDir);
        if (!QDir(outDir).isEmpty())
            throw BenchError("output folder is not empty: " + outDir.toStdString());
        const int before = services.messages.size();
        services.folderAnswers = {QFileInfo(outDir).absoluteFilePath()};
        if (!window.CmdProcess->isEnabled())
            throw BenchError("the Extract button is disabled");
        QElapsedTimer timer;
        meter.start();
        timer.start();
        window.CmdProcess->click();
        waitFor([&] { return !window.runHost().isRunning(); }, "the end of the run");
        if (services.messages.size() <= before)
            throw BenchError("the run ended without a message");
        const qint64 ns = timer.nsecsElapsed();
        runPauseMs = meter.stopMs();
        checkNoWarnings(services, before);
        const QString done = services.messages.last().text;
        if (!done.contains(QLatin1String("Completed")))
            throw BenchError("the run ended with: " + done.toStdString());
        return ns;
    }

    // Selects page's row without side effects, then times the click handler
    // until pdfPreview shows a new picture.
    qint64 preview(int page) {
        if (page < 1 || page > window.lvModel->rowCount())
            throw BenchError("no row for page " + std::to_string(page));
        {
            // Selecting must not start a preview of its own: only the click is timed.
            const QSignalBlocker blockList(window.lv);
            const QSignalBlocker blockSelection(window.lv->selectionModel());
            window.lv->selectionModel()->setCurrentIndex(window.lvModel->index(page - 1, 0),
                                                         QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        }
        window.lv->viewport()->update();
        QCoreApplication::processEvents();
        const int before = services.messages.size();
        const qint64 oldKey = window.pdfPreview->pixmap().cacheKey();
        QElapsedTimer timer;
        timer.start();
        window.lv_ItemClick();
        waitFor(
            [&] {
                const QPixmap shown = window.pdfPreview->pixmap();
                return (!shown.isNull() && shown.cacheKey() != oldKey) ||
                       services.messages.size() > before;
            },
            "the preview picture");
        const qint64 ns = timer.nsecsElapsed();
        checkNoWarnings(services, before);
        return ns;
    }

    // Lets the window handle its events for ms milliseconds, as while the
    // user looks at a picture.
    void idle(int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Presses Down on the list, as the user does after looking at a picture,
    // and times it until pdfPreview shows a new picture.
    qint64 down() {
        const int before = services.messages.size();
        const qint64 oldKey = window.pdfPreview->pixmap().cacheKey();
        window.lv->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::sendEvent(window.lv, &press);
        QCoreApplication::sendEvent(window.lv, &release);
        waitFor(
            [&] {
                const QPixmap shown = window.pdfPreview->pixmap();
                return (!shown.isNull() && shown.cacheKey() != oldKey) ||
                       services.messages.size() > before;
            },
            "the next page's picture");
        const qint64 ns = timer.nsecsElapsed();
        checkNoWarnings(services, before);
        return ns;
    }

    ScriptedServices services;
    frmStep1 window;
    PauseMeter meter;
    int workers = 0;       // PAGELIFT_WORKERS, 0: the engine's choice
    bool drawAhead = true; // PAGELIFT_DRAW_AHEAD
    QString openPauseMs;   // longest pause of the event loop while listing
    QString runPauseMs;    // ... and during the extraction run
    int pages = 0;
    qint64 rowsNs = 0; // of the last open(): until its rows were all listed
};

void print(const QString& line) {
    std::printf("%s rss_kb=%ld\n", qPrintable(line), peakRssKb());
    std::fflush(stdout);
}

int taskList(const QString& doc) {
    Bench b;
    const qint64 ns = b.open(doc);
    print(QStringLiteral("task=list pages=%1 seconds=%2 rows_seconds=%3 pause_ms=%4")
              .arg(b.pages)
              .arg(fmtSeconds(ns), fmtSeconds(b.rowsNs), b.openPauseMs));
    return 0;
}

// Times one change of every row's box, from the handler's call until the
// window has handled what it caused (the list repainted); throws unless
// ticked rows are ticked afterwards.
double timeTicks(Bench& b, const std::function<void()>& change, int ticked, const char* what) {
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    change();
    QCoreApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    int count = 0;
    for (int row = 0; row < b.window.lvModel->rowCount(); ++row)
        count += b.window.lvModel->isTicked(row);
    if (count != ticked)
        throw BenchError(std::string(what) + " left " + std::to_string(count) +
                         " rows ticked, expected " + std::to_string(ticked));
    return ms;
}

// Every row ticked, unticked and inverted from the menu, ticked by "Tick
// Pages..." with the whole range, and by Space on every row selected.
int taskTicks(const QString& doc) {
    Bench b;
    const qint64 openNs = b.open(doc);
    frmStep1& w = b.window;
    PageList& list = w.pageList();
    const int n = b.pages;
    const double all = timeTicks(
        b, [&] { list.tickAllPages(); }, n, "Tick All Pages");
    const double none = timeTicks(
        b, [&] { list.untickAllPages(); }, 0, "Untick All Pages");
    w.lvModel->setTicked(0, true);
    const double invert = timeTicks(
        b, [&] { list.invertTicks(); }, n - 1, "Invert Ticks");
    list.untickAllPages();
    b.services.textAnswers = {QStringLiteral("1-%1").arg(n)};
    const double range = timeTicks(
        b, [&] { list.tickPages(); }, n, "Tick Pages...");
    list.untickAllPages();
    w.lv->setFocus();
    w.lv->selectAll();
    const double space = timeTicks(
        b,
        [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(w.lv, &press);
        },
        n, "Space");
    checkNoWarnings(b.services);
    const double longest = std::max({all, none, invert, range, space});
    const auto ms = [](double v) {
        return QString::number(v, 'f', 1);
    };
    print(QStringLiteral("task=ticks pages=%1 seconds=%2 open_seconds=%3 tick_all_ms=%4 "
                         "untick_all_ms=%5 invert_ms=%6 tick_pages_ms=%7 space_ms=%8")
              .arg(n)
              .arg(QString::number(longest / 1000, 'f', 6), fmtSeconds(openNs), ms(all), ms(none),
                   ms(invert), ms(range), ms(space)));
    return 0;
}

enum class Pick { All, Tenth, Combined };

int taskExtract(const QString& doc, const QString& outDir, Pick pick) {
    Bench b;
    const qint64 openNs = b.open(doc);
    int expected = b.pages;
    if (pick == Pick::All) {
        b.window.OptExtractAll->click();
    } else {
        b.tickEveryTenth();
        expected = (b.pages + 9) / 10;
        if (pick == Pick::Combined) {
            if (!b.window.ChkAllinOne->isEnabled())
                throw BenchError("the single-file option is disabled");
            if (!b.window.ChkAllinOne->isChecked())
                b.window.ChkAllinOne->click();
            expected = 1;
        }
    }
    const qint64 ns = b.run(outDir);
    // What the engine gives a run of this document when not told (not timed).
    int runWorkers = b.workers;
    if (runWorkers <= 0) {
        PdfEngine engine(PdfEngine::Previews::None);
        engine.OpenDocument(QFileInfo(doc).absoluteFilePath(), QString());
        runWorkers = engine.defaultRunWorkers();
    }
    const Tree t = measureTree(outDir);
    // The window after the run, its events handled for a second as they
    // come (not polled: a profile of the process is one of the window).
    QEventLoop idle;
    QTimer::singleShot(1000, &idle, &QEventLoop::quit);
    idle.exec();
    const long rssAfter = rssNowKb();
    const char* name = pick == Pick::All     ? "extract"
                       : pick == Pick::Tenth ? "extract-tenth"
                                             : "combined";
    print(QStringLiteral("task=%1 pages=%2 seconds=%3 open_seconds=%4 bytes=%5 files=%6 "
                         "expected_files=%7 pause_ms=%8 workers=%9 run_workers=%10 "
                         "rss_after_kb=%11")
              .arg(QLatin1String(name))
              .arg(b.pages)
              .arg(fmtSeconds(ns), fmtSeconds(openNs))
              .arg(t.bytes)
              .arg(t.files)
              .arg(expected)
              .arg(b.runPauseMs)
              .arg(b.workers)
              .arg(runWorkers)
              .arg(rssAfter));
    if (t.files != expected)
        throw BenchError("the run wrote " + std::to_string(t.files) + " files, expected " +
                         std::to_string(expected));
    return 0;
}

int taskPreview(const QString& doc, const QStringList& pageArgs) {
    Bench b;
    const qint64 openNs = b.open(doc);
    int nth = 0;
    for (const QString& arg : pageArgs) {
        bool ok = false;
        const int page = arg.toInt(&ok);
        if (!ok)
            throw BenchError("not a page number: " + arg.toStdString());
        const qint64 ns = b.preview(page);
        const QPixmap shown = b.window.pdfPreview->pixmap();
        print(QStringLiteral("task=preview page=%1 click=%2 seconds=%3 open_seconds=%4 "
                             "picture=%5x%6")
                  .arg(page)
                  .arg(++nth)
                  .arg(fmtSeconds(ns), fmtSeconds(openNs))
                  .arg(shown.width())
                  .arg(shown.height()));
    }
    return 0;
}

int taskPreviewDown(const QString& doc, const QString& pageArg) {
    Bench b;
    const qint64 openNs = b.open(doc);
    bool ok = false;
    const int page = pageArg.toInt(&ok);
    if (!ok || page >= b.pages)
        throw BenchError("not a page with one after it: " + pageArg.toStdString());
    b.preview(page);
    b.idle(1000);
    const qint64 ns = b.down();
    const QPixmap shown = b.window.pdfPreview->pixmap();
    const int row = b.window.lv->currentIndex().row() + 1;
    if (row != page + 1)
        throw BenchError("Down went to row " + std::to_string(row));
    print(QStringLiteral("task=preview-down page=%1 seconds=%2 open_seconds=%3 picture=%4x%5 "
                         "ahead=%6")
              .arg(page + 1)
              .arg(fmtSeconds(ns), fmtSeconds(openNs))
              .arg(shown.width())
              .arg(shown.height())
              .arg(b.drawAhead ? 1 : 0));
    return 0;
}

// The viewer of the document listed, opened as View Pages does, its grid
// alone at a size that holds 6 x 5 thumbnails of 160 pixels.
PageViewer& openViewer(Bench& b) {
    b.window.openPageViewer();
    PageViewer* viewer = b.window.pageViewer();
    if (!viewer)
        throw BenchError("the viewer did not open");
    viewer->largePageAction()->setChecked(false);
    viewer->sizeSlider()->setValue(160);
    viewer->resize(6 * 176 + 40, 5 * 196 + 80);
    return *viewer;
}

// Waits until every page in the grid's view has its thumbnail (or its
// failure); answers how many there are.
int waitForThumbnails(PageViewer& viewer, const char* what) {
    int shown = 0;
    waitFor(
        [&] {
            const QList<int> pages = viewer.grid()->pagesInView();
            for (int page : pages)
                if (viewer.thumbnails()->picture(page).isNull() &&
                    viewer.thumbnails()->failure(page).isEmpty())
                    return false;
            shown = int(pages.size());
            return shown > 0;
        },
        what);
    return shown;
}

int taskViewer(const QString& doc) {
    Bench b;
    const qint64 openNs = b.open(doc);
    QElapsedTimer timer;
    timer.start();
    PageViewer& viewer = openViewer(b);
    const int shown = waitForThumbnails(viewer, "the first screenful of thumbnails");
    const qint64 ns = timer.nsecsElapsed();
    print(QStringLiteral("task=viewer pages=%1 thumbnails=%2 seconds=%3 open_seconds=%4")
              .arg(b.pages)
              .arg(shown)
              .arg(fmtSeconds(ns), fmtSeconds(openNs)));
    return 0;
}

int taskViewerScroll(const QString& doc) {
    Bench b;
    b.open(doc);
    PageViewer& viewer = openViewer(b);
    waitForThumbnails(viewer, "the first screenful of thumbnails");
    QScrollBar* bar = viewer.grid()->verticalScrollBar();
    qsizetype mostKept = 0;
    int steps = 0;
    QElapsedTimer timer;
    b.meter.start();
    timer.start();
    // A screenful a step, as Page Down does, each step drawn before the next.
    while (bar->value() < bar->maximum()) {
        bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
        waitForThumbnails(viewer, "a screenful of thumbnails");
        mostKept = std::max(mostKept, viewer.thumbnails()->bytesKept());
        ++steps;
    }
    const qint64 ns = timer.nsecsElapsed();
    const QString pause = b.meter.stopMs();
    print(QStringLiteral("task=viewer-scroll pages=%1 steps=%2 seconds=%3 pause_ms=%4 "
                         "kept_kb=%5 budget_kb=%6")
              .arg(b.pages)
              .arg(steps)
              .arg(fmtSeconds(ns), pause)
              .arg(mostKept / 1024)
              .arg(Thumbnails::budgetBytes() / 1024));
    if (mostKept > Thumbnails::budgetBytes())
        throw BenchError("the thumbnails kept passed their budget");
    return 0;
}

int taskViewerLarge(const QString& doc, const QString& pageArg) {
    Bench b;
    b.open(doc);
    bool ok = false;
    const int page = pageArg.toInt(&ok);
    if (!ok || page < 1 || page > b.pages)
        throw BenchError("not a page of the document: " + pageArg.toStdString());
    PageViewer& viewer = openViewer(b);
    viewer.largePageAction()->setChecked(true);
    waitForThumbnails(viewer, "the first screenful of thumbnails");
    LargePage* large = viewer.largePage();
    waitFor([&] { return large->picturePage() == 1; }, "page 1 large");
    QElapsedTimer timer;
    timer.start();
    viewer.setCurrentPage(page);
    waitFor([&] { return large->picturePage() == page; }, "the page large");
    const qint64 ns = timer.nsecsElapsed();
    print(QStringLiteral("task=viewer-large page=%1 seconds=%2 picture=%3x%4")
              .arg(page)
              .arg(fmtSeconds(ns))
              .arg(large->picture().width())
              .arg(large->picture().height()));
    return 0;
}

// Every task once on a small numbered document: checks the driver itself.
int taskSmoke() {
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("smoke.pdf"));
    fixtures::writeNumberedPages(doc, 25);
    taskList(doc);
    taskTicks(doc);
    taskExtract(doc, dir.filePath(QStringLiteral("all")), Pick::All);
    taskExtract(doc, dir.filePath(QStringLiteral("tenth")), Pick::Tenth);
    taskExtract(doc, dir.filePath(QStringLiteral("combined")), Pick::Combined);
    taskPreview(doc, {QStringLiteral("1"), QStringLiteral("13"), QStringLiteral("25")});
    taskPreviewDown(doc, QStringLiteral("12"));
    taskViewer(doc);
    taskViewerScroll(doc);
    taskViewerLarge(doc, QStringLiteral("20"));
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: pagelift_bench list|ticks DOC\n"
                         "       pagelift_bench extract|extract-tenth|combined DOC OUTDIR\n"
                         "       pagelift_bench preview DOC PAGE...\n"
                         "       pagelift_bench preview-down DOC PAGE\n"
                         "       pagelift_bench viewer|viewer-scroll DOC\n"
                         "       pagelift_bench viewer-large DOC PAGE\n"
                         "       pagelift_bench smoke\n");
    return 64;
}

} // namespace

int main(int argc, char* argv[]) {
    // As the program's main() does.
    PdfEngine::tuneProcessHeap();
    PdfEngine::keepRendererReady();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The viewer's settings go to a folder of tests, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString task = args.at(0);
    int status = -1;
    try {
        if (task == QLatin1String("list") && args.size() == 2)
            status = taskList(args.at(1));
        else if (task == QLatin1String("ticks") && args.size() == 2)
            status = taskTicks(args.at(1));
        else if (task == QLatin1String("extract") && args.size() == 3)
            status = taskExtract(args.at(1), args.at(2), Pick::All);
        else if (task == QLatin1String("extract-tenth") && args.size() == 3)
            status = taskExtract(args.at(1), args.at(2), Pick::Tenth);
        else if (task == QLatin1String("combined") && args.size() == 3)
            status = taskExtract(args.at(1), args.at(2), Pick::Combined);
        else if (task == QLatin1String("preview") && args.size() >= 3)
            status = taskPreview(args.at(1), args.mid(2));
        else if (task == QLatin1String("preview-down") && args.size() == 3)
            status = taskPreviewDown(args.at(1), args.at(2));
        else if (task == QLatin1String("viewer") && args.size() == 2)
            status = taskViewer(args.at(1));
        else if (task == QLatin1String("viewer-scroll") && args.size() == 2)
            status = taskViewerScroll(args.at(1));
        else if (task == QLatin1String("viewer-large") && args.size() == 3)
            status = taskViewerLarge(args.at(1), args.at(2));
        else if (task == QLatin1String("smoke") && args.size() == 1)
            status = taskSmoke();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pagelift_bench %s: %s\n", qPrintable(task), e.what());
        status = 1;
    }
    if (status < 0)
        return usage();
    // As the program's main() ends: without waiting for a parse to be freed.
    if (intake::underWay() > 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
