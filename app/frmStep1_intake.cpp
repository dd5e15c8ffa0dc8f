// Opening a document and listing its pages.
//
// Each row of lv is one page: row i (0-based index i - 1) holds page i. Its
// first column shows the page number and carries the row's key "|<page>" as
// Qt::UserRole data; the second column shows the document's file name and
// carries the key "|". Rows start unchecked, with a visible check box.

#include "frmStep1.h"

#include "ExtractionPlan.h"
#include "WindowServices.h"
#include "registry.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

bool wantsPassword(const PdfError& error) {
    return error.kind() == PdfError::Kind::NeedsPassword ||
           error.kind() == PdfError::Kind::WrongPassword;
}

} // namespace

void frmStep1::cmdAdd_Click() {
    // The password goes only with its document (openDocument clears it): the
    // document that stays open on Cancel still needs it.
    const QString path =
        m_services.openFileName(this, tr("Adobe PDF Files (*.pdf)"), openDialogFolder());
    if (path.isEmpty()) {
        // A cancelled dialog leaves the window as it was: the document, its
        // rows and their ticks, and CmdProcess as ready as before (a window
        // that lists a document it cannot extract helps nobody).
        BandListRows(lv, 0xFFFFFF, 0xC0FFFF);
        return;
    }
    openDocument(path);
}

void frmStep1::openStartArguments(const QStringList& arguments) {
    if (arguments.size() != 2)
        return;
    const QString path = QFileInfo(arguments.at(1)).absoluteFilePath();
    // After the window is shown, as if the user had chosen the file at once.
    QTimer::singleShot(0, this, [this, path] { openDocument(path); });
}

void frmStep1::openDocument(const QString& path) {
    // A newer intake started during one of this one's yields owns the list
    // from then on: this one stops at its next yield.
    const int generation = ++m_intakeGeneration;
    const auto superseded = [this, generation] {
        return generation != m_intakeGeneration;
    };

    m_lastChosenDocument = path;
    state.sPdfPassword.clear();
    m_documentReady = false;
    m_filling = true;
    updateActions();

    if (!Yield() || superseded())
        return;
    lv->clear();
    clearDocumentViews();
    state.sPdfFile = path;
    LblPDF->setText(QDir::toNativeSeparators(path));
    LblPDF->setToolTip(LblPDF->text()); // a long path does not fit the line
    if (!Yield() || superseded())
        return;

    auto engine = std::make_unique<PdfEngine>();
    QString error;
    if (!openWithPassword(*engine, path, generation, &error)) {
        if (m_closing || superseded())
            return;
        forgetDocument();
        if (!error.isEmpty())
            m_services.message(this, QMessageBox::Warning,
                               tr("The file \"%1\" cannot be opened.\n\n%2")
                                   .arg(QDir::toNativeSeparators(path), error));
        if (!m_closing && !superseded())
            BandListRows(lv, 0xFFFFFF, 0xC0FFFF);
        return;
    }
    state.objPdf = std::move(engine);

    int pageCount = 0;
    try {
        pageCount = state.objPdf->CountPages();
    } catch (const PdfError& e) {
        forgetDocument();
        m_services.message(this, QMessageBox::Warning,
                           tr("The file \"%1\" cannot be opened.\n\n%2")
                               .arg(QDir::toNativeSeparators(path), QString::fromUtf8(e.what())));
        return;
    }

    // Wide enough for the last page's number before the first row shows.
    fitPageColumn(pageCount);
    const QString fileName = registry::FileNameFromPath(path);
    const QIcon rowIcon(QStringLiteral(":/icons/pagelift.svg"));
    const QString key = QStringLiteral("|");
    for (int n = 1; n <= pageCount; ++n) {
        if (!Yield() || superseded())
            return;
        const QString number = QString::number(n);
        auto* row = new QTreeWidgetItem;
        row->setText(0, number);
        row->setData(0, Qt::UserRole, key + number);
        row->setIcon(0, rowIcon);
        row->setText(1, fileName);
        row->setData(1, Qt::UserRole, key);
        row->setCheckState(0, Qt::Unchecked);
        lv->addTopLevelItem(row);
        lv->viewport()->update();
        lblCount->setText(tr("Reading Page... %1").arg(number));
    }
    // %n is the count in plain digits, as the rows show it.
    lblCount->setText(tr("%n Pages Found", nullptr, pageCount));

    m_filling = false;
    m_documentReady = true;
    updateActions();
    BandListRows(lv, 0xFFFFFF, 0xC0FFFF);
}

bool frmStep1::openWithPassword(PdfEngine& engine, const QString& path, int generation,
                                QString* error) {
    error->clear();
    try {
        engine.OpenDocument(path, QString());
        return true;
    } catch (const PdfError& e) {
        if (!wantsPassword(e)) {
            *error = QString::fromUtf8(e.what());
            return false;
        }
    }

    const QString fileName = QDir::toNativeSeparators(registry::FileNameFromPath(path));
    QString reason;
    for (;;) {
        const QString prompt =
            reason + tr("\"%1\" is protected by a password.\nPassword:").arg(fileName);
        QString password;
        if (!m_services.askPassword(this, prompt, password))
            return false; // cancelled: no message
        // The prompt ran an event loop of its own.
        if (m_closing || generation != m_intakeGeneration)
            return false;
        try {
            engine.OpenDocument(path, password);
            state.sPdfPassword = password;
            return true;
        } catch (const PdfError& e) {
            if (!wantsPassword(e)) {
                *error = QString::fromUtf8(e.what());
                return false;
            }
        }
        reason = tr("The password is not correct.\n\n");
    }
}

void frmStep1::clearDocumentViews() {
    pdfPreview->clear();
    forgetPreviewPictures();
    LblPreviewStatus->clear();
    LblPreviewStatus->setToolTip(QString());
    LblExtractProgress->setText(plan::ProgressCaption(0, 0));
    lblCount->setText(tr("0 files"));
}

void frmStep1::forgetDocument() {
    lv->clear();
    clearDocumentViews();
    fitPageColumn(0);
    state.objPdf.reset();
    state.sPdfFile.clear();
    state.sPdfPassword.clear();
    LblPDF->clear();
    LblPDF->setToolTip(QString());
    m_filling = false;
    m_documentReady = false;
    updateActions();
}
