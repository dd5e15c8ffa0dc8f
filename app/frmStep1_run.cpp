// The extraction run as the window shows it: CmdProcess reads the choice,
// asks for the folder, and hands the run (ExtractionRun) the window's rows,
// caption and questions through RunView; the run's outcome becomes the
// window's message, and the folder opened in the shell.

#include "frmStep1.h"

#include "ExtractionPlan.h"
#include "ExtractionRun.h"
#include "WindowServices.h"
#include "registry.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

// The window as a run sees it.
class frmStep1::RunView : public RunServices {
public:
    explicit RunView(frmStep1& window) : w(window) {}

    int pageRowCount() const override { return w.pageRowCount(); }
    bool isPageTicked(int page) const override { return w.isPageTicked(page); }
    bool yield() override { return w.Yield(); }

    bool whileWaiting() override {
        if (w.m_closing)
            return false;
        QCoreApplication::processEvents();
        w.m_yieldClock.start();
        return !w.m_closing;
    }

    bool isEnding() const override { return w.m_closing; }

    bool loadDocument(DocumentSession&) override { return w.reloadDocument(); }

    Existing replaceExisting(const QStringList& taken, const QString& documentFolder) override {
        const QString folder = QDir::toNativeSeparators(documentFolder);
        const QString question =
            taken.size() == 1
                ? frmStep1::tr("1 file in %1 will be replaced. Replace it?").arg(folder)
                : frmStep1::tr("%1 files in %2 will be replaced. Replace them?")
                      .arg(taken.size())
                      .arg(folder);
        return ask(question) ? Existing::Replace : Existing::Cancel;
    }

    bool replaceFile(const QString& file) override {
        return ask(frmStep1::tr("%1 in %2 will be replaced. Replace it?")
                       .arg(registry::FileNameFromPath(file),
                            QDir::toNativeSeparators(file.left(file.lastIndexOf(u'/') + 1))));
    }

    void progress(const Progress& progress) override {
        w.LblExtractProgress->setText(plan::ProgressCaption(progress.page, progress.pageCount));
    }

private:
    // Yes or No, No the default.
    bool ask(const QString& question) {
        return w.m_services.message(&w, QMessageBox::Question, question,
                                    QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No) == QMessageBox::Yes;
    }

    frmStep1& w;
};

void frmStep1::askStopRun() {
    if (m_askingStop || !m_run || m_run->stopRequested())
        return;
    m_askingStop = true;
    const auto answer = m_services.message(
        this, QMessageBox::Question, tr("Stop the extraction? The pages already written stay."),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    m_askingStop = false;
    if (answer == QMessageBox::Yes && m_run)
        m_run->requestStop();
}

void frmStep1::CmdProcess_Click() {
    if (m_running)
        return;
    // Disabling CmdProcess moves the focus on; the run gives it back at its end.
    const QPointer<QWidget> focusBefore = focusBeforeProcess();

    // The choice is taken when the button is pressed; switching the option
    // during the run must not start the other loop as well.
    RunChoice choice;
    choice.selectedPages = OptExtractSelected->isChecked();
    const bool allInOne =
        choice.selectedPages && ChkAllinOne->isChecked() && ChkAllinOne->isEnabled();
    choice.files = allInOne ? RunChoice::Files::Combined : RunChoice::Files::OnePerPage;
    choice.workers = runWorkers;

    // A run that would write nothing says so before asking for a folder.
    bool anythingToExtract = false;
    for (int page = 1; page <= pageRowCount() && !anythingToExtract; ++page)
        anythingToExtract = !choice.selectedPages || isPageTicked(page);
    if (!anythingToExtract) {
        m_services.message(this, QMessageBox::Information,
                           choice.selectedPages
                               ? tr("There are no pages to extract: tick the pages to "
                                    "extract, or choose to extract all pages.")
                               : tr("There are no pages to extract: the document has "
                                    "no pages."),
                           QMessageBox::Ok);
        return;
    }

    choice.destFolder = plan::NormalizeFolder(
        m_services.browseForFolder(this, tr("Choose Folder to Save..."), folderPickerStart()));
    if (choice.destFolder.isEmpty())
        return;
    m_lastDestination = choice.destFolder;

    // Disabled before the first yield, so that no second run or intake can
    // start in it.
    m_running = true;
    // Disabled, the button would pass its focus on to Exit, where an Enter
    // meant for the run would ask to quit: the list takes it instead.
    if (focusWidget() == CmdProcess)
        lv->setFocus(Qt::OtherFocusReason);
    updateActions();

    RunView view(*this);
    ExtractionRun run(state, m_tempFolder, view, choice);
    m_run = &run;
    const RunOutcome outcome = run.run();
    m_run = nullptr;
    if (!outcome.documentFolder.isEmpty())
        state.sOutFolder = outcome.documentFolder;
    if (outcome.end == RunOutcome::End::Closed)
        return;

    // Makes the window ready for the next run, the focus where it was.
    const auto finish = [this, focusBefore] {
        m_running = false;
        updateActions();
        restoreFocus(focusBefore);
    };
    // Shows how the run ended, then finishes it.
    const auto endRun = [this, &finish](QMessageBox::Icon icon, const QString& text) {
        m_services.message(this, icon, text, QMessageBox::Ok);
        finish();
    };

    switch (outcome.end) {
    case RunOutcome::End::Closed:
        return;
    case RunOutcome::End::Declined:
    case RunOutcome::End::Stopped:
        // The caption shows how far the run got; the pages written stay.
        finish();
        return;
    case RunOutcome::End::Failed: {
        const QString reason = QString::fromUtf8(outcome.error->what());
        QString text;
        if (outcome.failedPages.isEmpty())
            text = tr("The pages could not be extracted.\n%1").arg(reason);
        else if (allInOne)
            text = tr("Pages %1 could not be extracted into one file.\n%2")
                       .arg(plan::PageListText(outcome.failedPages), reason);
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
               : choice.selectedPages ? tr("No page was extracted: no page was left ticked.")
                                      : tr("No page was extracted: the document has no pages."));
        return;
    case RunOutcome::End::Completed:
        break;
    }
    endRun(QMessageBox::Information, plan::CompletionText());
    if (m_closing)
        return;
    m_services.shellOpen(state.sOutFolder);
}
