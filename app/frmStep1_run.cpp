// The extraction run: CmdProcess writes the checked pages, or every page, one
// PDF per page (or the checked pages into one PDF) into the document folder.

#include "frmStep1.h"

#include "ExtractionPlan.h"
#include "WindowServices.h"
#include "modMain.h"
#include "registry.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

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

} // namespace

PdfEngine& frmStep1::runEngine() {
    ensureEngine();
    return *state.objPdf;
}

QString frmStep1::makeDocumentFolder(const QString& destFolder, const QString& fileName) {
    state.sOutFolder = destFolder + plan::DocumentFolderPart(fileName);
    if (!modMain::MakeFolderPath(state.sOutFolder))
        fail(
            tr("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(state.sOutFolder)));
    return state.sOutFolder;
}

void frmStep1::rewriteToTempCopy() {
    // A folder of its own keeps the copy's name equal to the document's (the
    // output names come from it) without ever replacing an existing file,
    // the document itself included when it lies in the temporary folder.
    const QString tempFolder = registry::GetTempFolder();
    if (tempFolder.isEmpty())
        fail(tr("The temporary folder is not available."));
    QTemporaryDir copyFolder(tempFolder + QStringLiteral("pagelift-XXXXXX"));
    if (!copyFolder.isValid())
        fail(tr("No folder can be created in the temporary folder %1: %2")
                 .arg(QDir::toNativeSeparators(tempFolder), copyFolder.errorString()));
    const QString copyPath =
        copyFolder.path() + QLatin1Char('/') + registry::FileNameFromPath(state.sPdfFile);
    runEngine().RewriteFile(state.sPdfFile, copyPath, state.sPdfPassword);
    copyFolder.setAutoRemove(false);
    state.sPdfFile = copyPath;
}

bool frmStep1::extractPage(const QString& destFolder, int page, int pageCount) {
    if (!Yield())
        return false;
    try {
        // Read afresh: a handler that ran during the yield may have changed them.
        PdfEngine& engine = runEngine();
        engine.OpenDocument(state.sPdfFile, state.sPdfPassword);
        engine.GoToPage(page);
        const QString fileName = registry::FileNameFromPath(state.sPdfFile);
        const QString folder = makeDocumentFolder(destFolder, fileName);
        engine.CopyPagesToFile(state.sPdfFile, state.sPdfPassword,
                               folder + plan::PageFileName(fileName, page),
                               plan::PageListText(page));
    } catch (const std::exception& e) {
        throw RunError(tr("Page %1 could not be extracted.\n%2").arg(page).arg(reasonOf(e)));
    }
    if (!Yield())
        return false;
    LblExtractProgress->setText(plan::ProgressCaption(page, pageCount));
    return true;
}

bool frmStep1::extractCombined(const QString& destFolder, const QList<int>& pages, int pageCount) {
    if (!Yield())
        return false;
    QString fileName;
    try {
        PdfEngine& engine = runEngine();
        engine.OpenDocument(state.sPdfFile, state.sPdfPassword);
        fileName = registry::FileNameFromPath(state.sPdfFile);
        const QString folder = makeDocumentFolder(destFolder, fileName);
        engine.CopyPagesToFile(state.sPdfFile, state.sPdfPassword,
                               folder + plan::CombinedFileName(fileName),
                               plan::PageListText(pages));
    } catch (const std::exception& e) {
        throw RunError(tr("Pages %1 could not be extracted into one file.\n%2")
                           .arg(plan::PageListText(pages), reasonOf(e)));
    }
    // The pages count as extracted only once the file holding them is written.
    for (int page : pages) {
        if (!Yield())
            return false;
        LblExtractProgress->setText(plan::ProgressCaption(page, pageCount));
    }
    return true;
}

void frmStep1::CmdProcess_Click() {
    if (m_running)
        return;

    // The choice is taken when the button is pressed; switching the option
    // during the run must not start the other loop as well.
    const bool selectedPages = OptExtractSelected->isChecked();
    const bool allInOne = selectedPages && ChkAllinOne->isChecked() && ChkAllinOne->isEnabled();

    // A run that would write nothing says so before asking for a folder.
    bool anythingToExtract = false;
    for (int i = 0; i < lv->topLevelItemCount() && !anythingToExtract; ++i)
        anythingToExtract = !selectedPages || lv->topLevelItem(i)->checkState(0) == Qt::Checked;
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
        m_services.browseForFolder(this, QStringLiteral("Choose Folder to Save...")));
    if (destFolder.isEmpty())
        return;

    // Disabled before the first yield, so that no second run or intake can
    // start in it.
    m_running = true;
    updateActions();

    // Shows how the run ended and makes the window ready for the next one.
    const auto endRun = [this](QMessageBox::Icon icon, const QString& text) {
        m_services.message(this, icon, text, QMessageBox::Ok);
        m_running = false;
        updateActions();
    };

    int pagesWritten = 0;
    try {
        if (!Yield())
            return;

        const int pageCount = runEngine().CountPages();
        if (runEngine().QueryDocumentInfo(2) == 3) {
            if (!Yield())
                return;
            rewriteToTempCopy();
        }

        if (selectedPages) {
            const int rows = lv->topLevelItemCount();
            QList<int> collected;
            for (int i = 1; i <= rows; ++i) {
                if (!Yield())
                    return;
                // Looked up afresh: a box ticked during the run on a row ahead counts.
                const QTreeWidgetItem* row = lv->topLevelItem(i - 1);
                if (!row || row->checkState(0) != Qt::Checked)
                    continue;
                if (allInOne) {
                    collected << i;
                } else {
                    if (!extractPage(destFolder, i, pageCount))
                        return;
                    ++pagesWritten;
                }
            }
            if (allInOne && !collected.isEmpty()) {
                if (!extractCombined(destFolder, collected, pageCount))
                    return;
                pagesWritten = int(collected.size());
            }
        } else {
            for (int page : plan::PagesToExtract(plan::ExtractMode::AllPages, pageCount, {})) {
                if (!extractPage(destFolder, page, pageCount))
                    return;
                ++pagesWritten;
            }
        }
    } catch (const std::exception& e) {
        // A RunError names the page already; anything else came before the first page.
        endRun(QMessageBox::Warning,
               dynamic_cast<const RunError*>(&e)
                   ? reasonOf(e)
                   : tr("The pages could not be extracted.\n%1").arg(reasonOf(e)));
        return;
    }

    if (pagesWritten == 0) {
        // Every box was unticked while the run went through the rows.
        endRun(QMessageBox::Information,
               selectedPages ? tr("No page was extracted: no page was left ticked.")
                             : tr("No page was extracted: the document has no pages."));
        return;
    }

    state.objPdf.reset();
    endRun(QMessageBox::Information, QString::fromLatin1(plan::CompletionMessage));
    if (m_closing)
        return;
    m_services.shellOpen(state.sOutFolder);
}
