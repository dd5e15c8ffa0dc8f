#include "RunHost.h"

#include "ExtractionPlan.h"
#include "PageListModel.h"
#include "PageTicks.h"
#include "RunThread.h"
#include "WindowServices.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>

RunHost::RunHost(WindowServices& services, DocumentSession& session, PrivateTempFolder& temp,
                 const PageListModel& rows, QLabel* progressLabel, QLabel* progressPicture,
                 QWidget* dialogParent)
    : m_services(services), m_session(session), m_temp(temp), m_rows(rows),
      LblExtractProgress(progressLabel), Image2(progressPicture), m_dialogParent(dialogParent) {
    showPicture(false);
}

void RunHost::showPicture(bool stopped) {
    // The design's tick, or a picture of its own for a run that was stopped.
    Image2->setPixmap(
        QIcon(stopped ? QStringLiteral(":/icons/stop.svg") : QStringLiteral(":/icons/tick.svg"))
            .pixmap(16, 16));
    Image2->setAccessibleName(stopped ? tr("Extraction stopped") : tr("Extraction progress"));
}

void RunHost::setBusy(bool busy) {
    // The window goes on answering: the arrow with the busy sign, not the
    // watch.
    if (busy)
        m_dialogParent->setCursor(Qt::BusyCursor);
    else
        m_dialogParent->unsetCursor();
}

RunHost::~RunHost() {
    end();
    // Its end waits for the run's thread, which ends after the page in hand.
    m_run.reset();
}

void RunHost::clearProgress() {
    LblExtractProgress->setText(plan::ProgressCaption(0, 0));
    showPicture(false);
}

bool RunHost::extract(RunChoice choice, const QString& startFolder) {
    if (m_run || m_ending)
        return false;
    // A run that would write nothing says so before asking for a folder.
    const bool anything = choice.selectedPages ? m_rows.tickedCount() > 0 : m_rows.rowCount() > 0;
    if (!anything) {
        m_services.message(m_dialogParent, QMessageBox::Information,
                           choice.selectedPages
                               ? tr("There are no pages to extract: tick the pages to "
                                    "extract, or choose to extract all pages.")
                               : tr("There are no pages to extract: the document has "
                                    "no pages."),
                           QMessageBox::Ok);
        return false;
    }
    const QString start = !m_lastDestination.isEmpty() && QFileInfo(m_lastDestination).isDir()
                              ? QDir::cleanPath(m_lastDestination)
                              : startFolder;
    choice.destFolder = plan::NormalizeFolder(
        m_services.browseForFolder(m_dialogParent, tr("Choose Folder to Save..."), start));
    if (choice.destFolder.isEmpty() || m_ending)
        return false;
    m_lastDestination = choice.destFolder;

    // The ticks as they are now; those given during the run follow.
    choice.workers = m_workers;
    m_ticks = std::make_shared<PageTicks>(m_rows.ticks());
    choice.ticks = m_ticks;
    m_ticksFollow =
        connect(&m_rows, &PageListModel::ticksChanged, this,
                [this](int first, int last) { m_ticks->copyRows(m_rows.ticks(), first, last); });

    // Said at once: the files already there are looked at before the first
    // page (the caption comes back if the run asks and is told No).
    m_captionBefore = LblExtractProgress->text();
    m_pictureBefore = Image2->pixmap();
    showPicture(false);
    LblExtractProgress->setText(tr("Looking at the files in the folder..."));
    setBusy(true);

    m_allInOne = choice.files == RunChoice::Files::Combined;
    m_selectedPages = choice.selectedPages;
    m_run = std::make_unique<RunThread>(m_session, m_temp, choice);
    m_run->onRunThread = onRunThread;
    connect(m_run.get(), &RunThread::progressed, this, &RunHost::progressed);
    connect(m_run.get(), &RunThread::existingFound, this, &RunHost::askExisting);
    connect(m_run.get(), &RunThread::fileFound, this, &RunHost::askFile);
    connect(m_run.get(), &RunThread::finished, this, &RunHost::finished);
    emit started();
    m_run->start();
    return true;
}

void RunHost::progressed(const RunServices::Progress& progress) {
    LblExtractProgress->setText(plan::ProgressCaption(progress.page, progress.pageCount));
}

bool RunHost::ask(const QString& question) {
    return m_services.message(m_dialogParent, QMessageBox::Question, question,
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) == QMessageBox::Yes;
}

void RunHost::askExisting(const QStringList& taken, const QString& documentFolder) {
    setBusy(false);
    const bool replace =
        !m_ending && ask(plan::ReplaceFilesText(int(taken.size()), documentFolder));
    setBusy(m_run != nullptr);
    if (m_run)
        m_run->answerExisting(replace ? RunServices::Existing::Replace
                                      : RunServices::Existing::Cancel);
}

void RunHost::askFile(const QString& file) {
    setBusy(false);
    const bool replace = !m_ending && ask(plan::ReplaceFileText(file));
    setBusy(m_run != nullptr);
    if (m_run)
        m_run->answerFile(replace);
}

void RunHost::askStop() {
    if (m_askingStop || !m_run || m_run->stopRequested() || m_ending)
        return;
    // The run waits while the question is open: a Yes ends it after the
    // page it had in hand when Escape came, not after those of the reading.
    m_askingStop = true;
    m_run->setHeld(true);
    setBusy(false);
    const auto answer =
        m_services.message(m_dialogParent, QMessageBox::Question,
                           tr("Stop the extraction? The pages already written stay."),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    m_askingStop = false;
    if (m_run) {
        if (answer == QMessageBox::Yes)
            m_run->requestStop();
        m_run->setHeld(false);
        setBusy(true);
    }
    // A run that ended meanwhile (it was past its last page) says so now,
    // not over the question.
    if (m_untold) {
        const RunOutcome outcome = *m_untold;
        m_untold.reset();
        tell(outcome);
    }
}

void RunHost::end() {
    m_ending = true;
    if (m_run)
        m_run->end();
}

void RunHost::finished(const RunOutcome& outcome) {
    disconnect(m_ticksFollow);
    m_ticks.reset();
    // Its thread has ended; it goes once it has finished telling of it.
    m_run.release()->deleteLater();
    setBusy(false);
    if (!outcome.documentFolder.isEmpty())
        sOutFolder = outcome.documentFolder;
    if (m_askingStop)
        m_untold = outcome;
    else
        tell(outcome);
}

void RunHost::tell(const RunOutcome& outcome) {
    if (m_ending || outcome.end == RunOutcome::End::Closed)
        return;

    // Shows how the run ended, then says it has.
    const auto endRun = [&](QMessageBox::Icon icon, const QString& text) {
        m_services.message(m_dialogParent, icon, text, QMessageBox::Ok);
        emit ended(outcome);
    };
    switch (outcome.end) {
    case RunOutcome::End::Closed:
        return;
    case RunOutcome::End::Declined:
        // Nothing was written: the caption and picture of before.
        LblExtractProgress->setText(m_captionBefore);
        Image2->setPixmap(m_pictureBefore);
        emit ended(outcome);
        return;
    case RunOutcome::End::Stopped:
        // The caption shows how far the run got, beside a picture that says
        // it did not get to its end; the pages written stay.
        showPicture(true);
        emit ended(outcome);
        return;
    case RunOutcome::End::Failed: {
        const QString reason = QString::fromUtf8(outcome.error->what());
        QString text;
        if (outcome.failedPages.isEmpty())
            text = tr("The pages could not be extracted.\n%1").arg(reason);
        else if (m_allInOne)
            text = tr("Pages %1 could not be extracted into one file.\n%2")
                       .arg(plan::PageRangesText(outcome.failedPages), reason);
        else
            text = tr("Page %1 could not be extracted.\n%2")
                       .arg(outcome.failedPages.constFirst())
                       .arg(reason);
        endRun(QMessageBox::Warning, text);
        return;
    }
    case RunOutcome::End::NothingWritten:
        endRun(QMessageBox::Information,
               outcome.pagesKept > 0
                   ? tr("No page was extracted: the files already there were kept.")
               : m_selectedPages ? tr("No page was extracted: no page was left ticked.")
                                 : tr("No page was extracted: the document has no pages."));
        return;
    case RunOutcome::End::Completed:
        break;
    }
    endRun(QMessageBox::Information, plan::CompletionText());
    if (!m_ending)
        m_services.shellOpen(sOutFolder);
}
