// Opening a document and listing its pages.
//
// The document is read (parsed) on a thread of the intake's own while the
// window handles its events; everything else happens here, in the order a
// user sees it. Each row of lv is one page (PageListModel): row i (0-based
// index i - 1) holds page i. Its first column shows the page number and
// carries the row's key "|<page>" as Qt::UserRole data; the second column
// shows the document's file name and carries the key "|". Rows start
// unchecked, with a visible check box.

#include "frmStep1.h"

#include "DocumentOpening.h"
#include "ExtractionPlan.h"
#include "PageListModel.h"
#include "WindowServices.h"
#include "registry.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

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
    // from then on: this one stops at its next yield, or when its document
    // has been read.
    const int generation = ++state.intakeGeneration;
    const auto superseded = [this, generation] {
        return generation != state.intakeGeneration;
    };
    if (m_parseWait)
        m_parseWait->quit();

    m_lastChosenDocument = path;
    state.sPdfPassword.clear();
    m_documentReady = false;
    m_filling = true;
    updateActions();

    if (!Yield() || superseded())
        return;
    lvModel->clear();
    forgetNavigation();
    clearDocumentViews();
    state.sPdfFile = path;
    LblPDF->setText(QDir::toNativeSeparators(path));
    LblPDF->setToolTip(LblPDF->text()); // a long path does not fit the line
    if (!Yield() || superseded())
        return;

    QString error;
    std::unique_ptr<PdfEngine> engine = openWithPassword(path, generation, &error);
    if (!engine) {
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
    replaceEngine(std::move(engine));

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

    readNavigation();

    // Wide enough for the last page's number before the first row shows.
    fitPageColumn(pageCount);
    lvModel->clear(registry::FileNameFromPath(path));
    const QString reading = tr("Reading Page... %1");
    for (int n = 1; n <= pageCount; ++n) {
        if (!Yield() || superseded())
            return;
        // A row costs nothing until it is shown: the list asks the model for
        // the rows it paints.
        lvModel->listUpTo(n);
        lblCount->setText(reading.arg(n));
    }
    // %n is the count in plain digits, as the rows show it.
    lblCount->setText(tr("%n Pages Found", nullptr, pageCount));

    m_filling = false;
    m_documentReady = true;
    updateActions();
    BandListRows(lv, 0xFFFFFF, 0xC0FFFF);
}

std::unique_ptr<PdfEngine> frmStep1::loadOffThread(std::unique_ptr<PdfEngine> engine,
                                                   const QString& path, const QString& password,
                                                   int generation, std::optional<PdfError>* error) {
    QFuture<intake::Opened> loading =
        intake::open(std::move(engine), path, password, onParseThread);
    waitForReading(loading, generation);
    if (!loading.isFinished())
        return nullptr; // the engine is the thread's, which ends it
    intake::Opened opened = loading.takeResult();
    if (m_closing || generation != state.intakeGeneration) {
        intake::release(std::move(opened.engine));
        return nullptr;
    }
    *error = std::move(opened.error);
    return std::move(opened.engine);
}

void frmStep1::waitForReading(const QFuture<intake::Opened>& reading, int generation) {
    QEventLoop wait;
    QFutureWatcher<intake::Opened> watcher;
    connect(&watcher, &QFutureWatcherBase::finished, &wait, &QEventLoop::quit);
    watcher.setFuture(reading);
    const QPointer<QEventLoop> outer = m_parseWait;
    m_parseWait = &wait;
    if (!reading.isFinished() && !m_closing && generation == state.intakeGeneration)
        wait.exec();
    m_parseWait = outer;
    // A wait this one ran inside (a preview's, while a run began) ends as
    // well: the window is closing, or its document is no longer open.
    if (outer && (m_closing || generation != state.intakeGeneration))
        outer->quit();
}

bool frmStep1::reloadDocument() {
    while (!state.objPdf && !state.sPdfFile.isEmpty() && !m_closing) {
        const int generation = state.intakeGeneration;
        if (m_reloading && m_reloadingGeneration != generation)
            dropReloading(); // of a document no longer open
        if (!m_reloading) {
            m_reloading =
                intake::open(state.newEngine(), state.sPdfFile, state.sPdfPassword, onParseThread);
            m_reloadingGeneration = generation;
            ++m_reloadingToken;
        }
        const int token = m_reloadingToken;
        // Its own share: a wait inside this one may take or drop the reading.
        const QFuture<intake::Opened> reading = *m_reloading;
        waitForReading(reading, generation);
        const bool ours = m_reloading && m_reloadingToken == token;
        if (m_closing || generation != state.intakeGeneration) {
            // Another document was opened meanwhile: it is the one open now.
            if (ours)
                dropReloading();
            continue;
        }
        // Else a wait inside this one (a run begun meanwhile) has taken it,
        // and the loop looks again.
        if (!ours || !m_reloading->isFinished())
            continue;
        intake::Opened opened = m_reloading->takeResult();
        m_reloading.reset();
        if (opened.error) {
            intake::release(std::move(opened.engine));
            throw *opened.error;
        }
        state.objPdf = std::move(opened.engine);
    }
    return !m_closing;
}

void frmStep1::dropReloading() {
    if (!m_reloading)
        return;
    if (m_reloading->isFinished() && m_reloading->isValid())
        intake::release(m_reloading->takeResult().engine);
    // Else the reading's thread ends the engine once nobody waits for it.
    m_reloading.reset();
}

std::unique_ptr<PdfEngine> frmStep1::openWithPassword(const QString& path, int generation,
                                                      QString* error) {
    error->clear();
    const auto stopped = [this, generation] {
        return m_closing || generation != state.intakeGeneration;
    };
    std::optional<PdfError> failure;
    std::unique_ptr<PdfEngine> engine =
        loadOffThread(std::make_unique<PdfEngine>(), path, QString(), generation, &failure);
    if (!engine || stopped())
        return nullptr;
    if (!failure)
        return engine;
    if (!wantsPassword(*failure)) {
        *error = QString::fromUtf8(failure->what());
        intake::release(std::move(engine));
        return nullptr;
    }

    const QString fileName = QDir::toNativeSeparators(registry::FileNameFromPath(path));
    QString reason;
    for (;;) {
        const QString prompt =
            reason + tr("\"%1\" is protected by a password.\nPassword:").arg(fileName);
        QString password;
        if (!m_services.askPassword(this, prompt, password)) {
            intake::release(std::move(engine));
            return nullptr; // cancelled: no message
        }
        // The prompt ran an event loop of its own.
        if (stopped()) {
            intake::release(std::move(engine));
            return nullptr;
        }
        engine = loadOffThread(std::move(engine), path, password, generation, &failure);
        if (!engine || stopped())
            return nullptr;
        if (!failure) {
            state.sPdfPassword = password;
            return engine;
        }
        if (!wantsPassword(*failure)) {
            *error = QString::fromUtf8(failure->what());
            intake::release(std::move(engine));
            return nullptr;
        }
        reason = tr("The password is not correct.\n\n");
    }
}

void frmStep1::replaceEngine(std::unique_ptr<PdfEngine> engine) {
    // The previous document's parse is freed on a thread of its own.
    intake::release(std::move(state.objPdf));
    state.objPdf = std::move(engine);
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
    lvModel->clear();
    forgetNavigation();
    clearDocumentViews();
    fitPageColumn(0);
    intake::release(std::move(state.objPdf));
    state.sPdfFile.clear();
    state.sPdfPassword.clear();
    LblPDF->clear();
    LblPDF->setToolTip(QString());
    m_filling = false;
    m_documentReady = false;
    updateActions();
}
