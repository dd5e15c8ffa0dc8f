// The extraction run: CmdProcess writes the checked pages, or every page, one
// PDF per page (or the checked pages into one PDF) into the document folder.
// The pages are copied on worker threads a few ahead of the run, each into a
// file without a name; the run gives a page its name when it reaches its row,
// so the caption, the boxes, the replace question and a stop mean what they
// would if every page were copied there and then.

#include "frmStep1.h"

#include "ExtractionPlan.h"
#include "WindowServices.h"
#include "modMain.h"
#include "registry.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <future>
#include <stdexcept>

namespace {

// A failure that ends the run, with the whole text the user is shown (the
// page and the reason).
class RunError : public std::runtime_error {
public:
    explicit RunError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A reason, for the message that RunError or the run builds around it.
[[noreturn]] void fail(const QString& reason) {
    throw std::runtime_error(reason.toStdString());
}

QString reasonOf(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// How long the run waits for a page at a time before the window handles its
// events again.
constexpr std::chrono::milliseconds kPageWait(10);

// A file is there when anything stands at its name, a dangling link included:
// writing the file would replace it.
bool isTaken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

PdfEngine& frmStep1::runEngine() {
    ensureEngine();
    return *state.objPdf;
}

QString frmStep1::makeDocumentFolder(const QString& destFolder, const QString& fileName) {
    state.sOutFolder = destFolder + plan::DocumentFolderPart(fileName);
    modMain::FolderFailure why;
    if (!modMain::MakeFolderPath(state.sOutFolder, &why))
        fail(tr("The folder %1 cannot be created: %2.")
                 .arg(QDir::toNativeSeparators(state.sOutFolder), modMain::FolderFailureText(why)));
    return state.sOutFolder;
}

void frmStep1::rewriteToTempCopy() {
    // A folder of its own keeps the copy's name equal to the document's (the
    // output names come from it) without ever replacing an existing file,
    // the document itself included when it lies in the temporary folder.
    const QString tempFolder = m_tempFolder.path();
    if (tempFolder.isEmpty())
        fail(tr("No folder of its own can be made in the temporary folder %1.")
                 .arg(QDir::toNativeSeparators(QDir::tempPath())));
    QTemporaryDir copyFolder(tempFolder + QStringLiteral("copy-XXXXXX"));
    if (!copyFolder.isValid())
        fail(tr("No folder can be created in the temporary folder %1: %2")
                 .arg(QDir::toNativeSeparators(tempFolder), copyFolder.errorString()));
    const QString copyPath =
        copyFolder.path() + QLatin1Char('/') + registry::FileNameFromPath(state.sPdfFile);
    runEngine().RewriteFile(state.sPdfFile, copyPath, state.sPdfPassword);
    copyFolder.setAutoRemove(false);
    state.sPdfFile = copyPath;
}

QStringList frmStep1::plannedFiles(const QString& documentFolder, const QString& fileName,
                                   bool selectedPages, bool allInOne, int pageCount) const {
    if (allInOne)
        return {documentFolder + plan::CombinedFileName(fileName)};
    QList<bool> rowChecked;
    for (int page = 1; selectedPages && page <= pageRowCount(); ++page)
        rowChecked << isPageTicked(page);
    QStringList files;
    const auto mode =
        selectedPages ? plan::ExtractMode::SelectedPages : plan::ExtractMode::AllPages;
    for (int page : plan::PagesToExtract(mode, pageCount, rowChecked))
        files << documentFolder + plan::PageFileName(fileName, page);
    return files;
}

bool frmStep1::mayReplaceExisting(const QStringList& files, const QString& documentFolder) {
    QStringList taken;
    for (const QString& file : files)
        if (isTaken(file))
            taken << file;
    if (taken.isEmpty())
        return true;
    const QString folder = QDir::toNativeSeparators(documentFolder);
    const QString question =
        taken.size() == 1
            ? tr("1 file in %1 will be replaced. Replace it?").arg(folder)
            : tr("%1 files in %2 will be replaced. Replace them?").arg(taken.size()).arg(folder);
    if (m_services.message(this, QMessageBox::Question, question,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return false;
    m_replaceAgreed = QSet<QString>(taken.cbegin(), taken.cend());
    return true;
}

bool frmStep1::mayReplace(const QString& file) {
    if (m_replaceAgreed.contains(file) || !isTaken(file))
        return true;
    // A box ticked during the run, or a file put there since the question:
    // not the user's answer yet.
    const QString question =
        tr("%1 in %2 will be replaced. Replace it?")
            .arg(registry::FileNameFromPath(file),
                 QDir::toNativeSeparators(file.left(file.lastIndexOf(u'/') + 1)));
    if (m_services.message(this, QMessageBox::Question, question,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return false;
    m_replaceAgreed.insert(file);
    return true;
}

void frmStep1::askStopRun() {
    if (m_askingStop || m_stopRequested)
        return;
    m_askingStop = true;
    const auto answer = m_services.message(
        this, QMessageBox::Question, tr("Stop the extraction? The pages already written stay."),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    m_askingStop = false;
    if (answer == QMessageBox::Yes && m_running)
        m_stopRequested = true;
}

QString frmStep1::pageTarget(const QString& destFolder, int page) const {
    const QString fileName = registry::FileNameFromPath(state.sPdfFile);
    return destFolder + plan::DocumentFolderPart(fileName) + plan::PageFileName(fileName, page);
}

PageRun& frmStep1::pagesAhead() {
    if (!m_ahead.run) {
        PdfEngine& engine = runEngine();
        // A document changed since it was listed, or its rewritten copy, is
        // loaded now: the workers parse what the engine read.
        engine.OpenDocument(state.sPdfFile, state.sPdfPassword);
        m_ahead.run = engine.startPageRun(state.sPdfFile, state.sPdfPassword, runWorkers);
    }
    return *m_ahead.run;
}

void frmStep1::askAhead(const QString& destFolder) {
    PageRun& run = *m_ahead.run;
    const int limit = run.aheadLimit();
    while (m_ahead.askedUpTo < m_ahead.last && run.pending() < limit) {
        const int next = ++m_ahead.askedUpTo;
        // A guess: the box counts as it stands when the run reaches the row.
        if (m_ahead.selectedPages && !isPageTicked(next))
            continue;
        run.ask(next, pageTarget(destFolder, next));
    }
}

bool frmStep1::waitForWorkers() {
    if (m_closing)
        return false;
    QCoreApplication::processEvents();
    m_yieldClock.start();
    return !m_closing;
}

void frmStep1::endPagesAhead() {
    if (!m_ahead.run)
        return;
    // A worker releases its parse on its own thread, which takes a while for
    // a long document: the window handles its events meanwhile.
    while (!m_ahead.run->finish(kPageWait) && !m_closing)
        QCoreApplication::processEvents();
    m_ahead = PagesAhead();
}

void frmStep1::releaseEngine() {
    // A long document's parse takes a while to release (a fifth of a second
    // at 10,000 pages): on a thread of its own, the window handling its
    // events meanwhile. Nothing else holds the engine by then.
    auto released = std::async(std::launch::async,
                               [engine = std::move(state.objPdf)]() mutable { engine.reset(); });
    while (released.wait_for(kPageWait) != std::future_status::ready)
        if (!m_closing)
            QCoreApplication::processEvents();
}

frmStep1::PageStep frmStep1::extractPage(const QString& destFolder, int page, int pageCount) {
    if (!Yield())
        return PageStep::Closed;
    if (m_stopRequested)
        return PageStep::Stopped;
    try {
        // Read afresh: a handler that ran during the yield may have changed them.
        const QString fileName = registry::FileNameFromPath(state.sPdfFile);
        const QString target = pageTarget(destFolder, page);
        if (!mayReplace(target)) {
            if (m_ahead.run)
                m_ahead.run->discard(page);
            return m_closing ? PageStep::Closed : PageStep::Kept;
        }
        if (m_closing)
            return PageStep::Closed;
        makeDocumentFolder(destFolder, fileName);
        PageRun& run = pagesAhead();
        // The page is named only now, when the run has reached its row; the
        // workers write the next ones meanwhile.
        m_ahead.askedUpTo = std::max(m_ahead.askedUpTo, page);
        bool named = run.name(page, target, std::chrono::milliseconds(0));
        askAhead(destFolder);
        while (!named) {
            if (!waitForWorkers())
                return PageStep::Closed;
            // Ends the run after the page named last; this one goes with it.
            if (m_stopRequested)
                return PageStep::Stopped;
            named = run.name(page, target, kPageWait);
        }
    } catch (const std::exception& e) {
        throw RunError(tr("Page %1 could not be extracted.\n%2").arg(page).arg(reasonOf(e)));
    }
    if (!Yield())
        return PageStep::Closed;
    LblExtractProgress->setText(plan::ProgressCaption(page, pageCount));
    return PageStep::Written;
}

frmStep1::PageStep frmStep1::extractCombined(const QString& destFolder, const QList<int>& pages,
                                             int pageCount) {
    if (!Yield())
        return PageStep::Closed;
    if (m_stopRequested)
        return PageStep::Stopped;
    try {
        const QString fileName = registry::FileNameFromPath(state.sPdfFile);
        const QString target =
            destFolder + plan::DocumentFolderPart(fileName) + plan::CombinedFileName(fileName);
        if (!mayReplace(target))
            return m_closing ? PageStep::Closed : PageStep::Kept;
        if (m_closing)
            return PageStep::Closed;
        PdfEngine& engine = runEngine();
        engine.OpenDocument(state.sPdfFile, state.sPdfPassword);
        makeDocumentFolder(destFolder, fileName);
        engine.CopyPagesToFile(state.sPdfFile, state.sPdfPassword, target,
                               plan::PageListText(pages));
    } catch (const std::exception& e) {
        throw RunError(tr("Pages %1 could not be extracted into one file.\n%2")
                           .arg(plan::PageListText(pages), reasonOf(e)));
    }
    // The pages count as extracted only once the file holding them is written.
    for (int page : pages) {
        if (!Yield())
            return PageStep::Closed;
        LblExtractProgress->setText(plan::ProgressCaption(page, pageCount));
    }
    return PageStep::Written;
}

void frmStep1::CmdProcess_Click() {
    if (m_running)
        return;
    // Disabling CmdProcess moves the focus on; the run gives it back at its end.
    const QPointer<QWidget> focusBefore = focusBeforeProcess();

    // The choice is taken when the button is pressed; switching the option
    // during the run must not start the other loop as well.
    const bool selectedPages = OptExtractSelected->isChecked();
    const bool allInOne = selectedPages && ChkAllinOne->isChecked() && ChkAllinOne->isEnabled();

    // A run that would write nothing says so before asking for a folder.
    bool anythingToExtract = false;
    for (int page = 1; page <= pageRowCount() && !anythingToExtract; ++page)
        anythingToExtract = !selectedPages || isPageTicked(page);
    if (!anythingToExtract) {
        m_services.message(this, QMessageBox::Information,
                           selectedPages ? tr("There are no pages to extract: tick the pages to "
                                              "extract, or choose to extract all pages.")
                                         : tr("There are no pages to extract: the document has "
                                              "no pages."),
                           QMessageBox::Ok);
        return;
    }

    const QString destFolder = plan::NormalizeFolder(
        m_services.browseForFolder(this, tr("Choose Folder to Save..."), folderPickerStart()));
    if (destFolder.isEmpty())
        return;
    m_lastDestination = destFolder;

    // Disabled before the first yield, so that no second run or intake can
    // start in it.
    m_running = true;
    m_stopRequested = false;
    m_replaceAgreed.clear();
    // Disabled, the button would pass its focus on to Exit, where an Enter
    // meant for the run would ask to quit: the list takes it instead.
    if (focusWidget() == CmdProcess)
        lv->setFocus(Qt::OtherFocusReason);
    updateActions();

    // Makes the window ready for the next run, the focus where it was.
    const auto finish = [this, focusBefore] {
        m_running = false;
        m_stopRequested = false;
        m_replaceAgreed.clear();
        updateActions();
        restoreFocus(focusBefore);
    };
    // Shows how the run ended, then finishes it.
    const auto endRun = [this, &finish](QMessageBox::Icon icon, const QString& text) {
        m_services.message(this, icon, text, QMessageBox::Ok);
        finish();
    };

    // Whatever way the run ends, nothing written ahead of it stays.
    const auto dropPagesAhead = qScopeGuard([this] { m_ahead = PagesAhead(); });
    // Shows how the run ended once its workers are gone, then finishes it.
    const auto endRunWith = [this, &endRun](QMessageBox::Icon icon, const QString& text) {
        endPagesAhead();
        if (!m_closing)
            endRun(icon, text);
    };

    int pagesWritten = 0;
    int pagesKept = 0;
    bool stopped = false;
    // False when the run goes no further (the window closed or the user stopped it).
    const auto counted = [&](PageStep step) {
        switch (step) {
        case PageStep::Written:
            ++pagesWritten;
            return true;
        case PageStep::Kept:
            ++pagesKept;
            return true;
        case PageStep::Stopped:
            stopped = true;
            return false;
        case PageStep::Closed:
            return false;
        }
        return false;
    };
    try {
        if (!Yield())
            return;

        const int pageCount = runEngine().CountPages();
        // This run's own count from here on, not the last run's.
        LblExtractProgress->setText(plan::ProgressCaption(0, pageCount));

        // Asked before anything is written, the rewrite included; the names
        // are the same for the rewritten copy.
        const QString fileName = registry::FileNameFromPath(state.sPdfFile);
        const QString documentFolder = destFolder + plan::DocumentFolderPart(fileName);
        if (!mayReplaceExisting(
                plannedFiles(documentFolder, fileName, selectedPages, allInOne, pageCount),
                documentFolder)) {
            if (!m_closing)
                finish();
            return;
        }
        if (m_closing)
            return;

        if (runEngine().QueryDocumentInfo(2) == 3) {
            if (!Yield())
                return;
            rewriteToTempCopy();
        }

        m_ahead = PagesAhead();
        m_ahead.selectedPages = selectedPages;
        if (selectedPages) {
            const int rows = pageRowCount();
            m_ahead.last = rows;
            QList<int> collected;
            for (int i = 1; i <= rows; ++i) {
                if (!Yield())
                    return;
                if (m_stopRequested) {
                    stopped = true;
                    break;
                }
                // Looked up afresh: a box ticked during the run on a row ahead counts.
                if (!isPageTicked(i)) {
                    // Unticked since it was written ahead: never named.
                    if (m_ahead.run)
                        m_ahead.run->discard(i);
                    continue;
                }
                if (allInOne)
                    collected << i;
                else if (!counted(extractPage(destFolder, i, pageCount)))
                    break;
            }
            if (allInOne && !collected.isEmpty() && !stopped && !m_closing) {
                const PageStep step = extractCombined(destFolder, collected, pageCount);
                if (step == PageStep::Written)
                    pagesWritten = int(collected.size());
                else
                    counted(step);
            }
        } else {
            m_ahead.last = pageCount;
            for (int page : plan::PagesToExtract(plan::ExtractMode::AllPages, pageCount, {}))
                if (!counted(extractPage(destFolder, page, pageCount)))
                    break;
        }
    } catch (const std::exception& e) {
        // A RunError names the page already; anything else came before the first page.
        endRunWith(QMessageBox::Warning,
                   dynamic_cast<const RunError*>(&e)
                       ? reasonOf(e)
                       : tr("The pages could not be extracted.\n%1").arg(reasonOf(e)));
        return;
    }
    if (m_closing)
        return;

    endPagesAhead();
    if (m_closing)
        return;
    if (stopped) {
        // The caption shows how far the run got; the pages written stay.
        finish();
        return;
    }
    if (pagesWritten == 0) {
        endRun(QMessageBox::Information,
               pagesKept > 0   ? tr("No page was extracted: the files already there were kept.")
               : selectedPages ? tr("No page was extracted: no page was left ticked.")
                               : tr("No page was extracted: the document has no pages."));
        return;
    }

    releaseEngine();
    if (m_closing)
        return;
    endRun(QMessageBox::Information, plan::CompletionText());
    if (m_closing)
        return;
    m_services.shellOpen(state.sOutFolder);
}
