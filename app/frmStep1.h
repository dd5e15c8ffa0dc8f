#pragma once

// The one window of Brambleton Pagelift. Data flow:
//   cmdAdd -> open dialog -> intake -> PdfEngine -> page list lv
//   row click or current row -> preview -> PdfEngine::RenderPage -> pdfPreview
//   CmdProcess -> ExtractionRun (plan rules, PdfEngine) -> files -> shell
// Dialogs, message boxes and the shell go through WindowServices. Long handlers
// yield to the event loop; the window stays usable while they run.

#include "Chapters.h"
#include "DocumentOpening.h"
#include "DocumentSession.h"
#include "PageListModel.h"
#include "PdfEngine.h"
#include "PreviewFiles.h"
#include "PrivateTempFolder.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QEventLoop;
class QFrame;
class QGroupBox;
class QHelpEvent;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeView;
class ExtractionRun;
class WindowServices;

// The window's state, living as long as the window: the open document
// (objPdf, sPdfFile, sPdfPassword, the intake's generation) and the folder of
// the latest run.
struct MainWindowState : DocumentSession {
    QString sOutFolder; // document folder of the latest run, ends with "/"
};

class frmStep1 : public QWidget {
    Q_OBJECT

public:
    explicit frmStep1(WindowServices& services, QWidget* parent = nullptr);
    ~frmStep1() override;

    MainWindowState state;

    // Controls, by the names of the window's design.
    QFrame* Shape2 = nullptr; // white title band
    QLabel* lblTitle = nullptr;
    QLabel* lblCopyright = nullptr;
    QPushButton* cmdAdd = nullptr;
    QLabel* LblPDF = nullptr;
    QLabel* lblCount = nullptr;
    QTreeView* lv = nullptr;
    PageListModel* lvModel = nullptr; // lv's rows: one per page, made on demand
    QLabel* pdfPreview = nullptr;
    QLabel* Label3 = nullptr; // "PREVIEW", behind the empty preview
    QLabel* LblPreviewStatus = nullptr;
    QGroupBox* Frame1 = nullptr;
    QWidget* Picture2 = nullptr;
    QRadioButton* OptExtractSelected = nullptr;
    QCheckBox* ChkAllinOne = nullptr;
    QRadioButton* OptExtractAll = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* LblExtractProgress = nullptr;
    QPushButton* CmdProcess = nullptr;
    QFrame* Shape1 = nullptr; // white footer band
    QWidget* Picture3 = nullptr;
    QPushButton* CmdHelp = nullptr;
    QPushButton* cmdEnd = nullptr;

    // The page list's context menu (right click, or the Menu key).
    QMenu* lvMenu = nullptr;

    // True when sTestFile names a file whose length can be read.
    bool FileExist(const QString& sTestFile) const;

    // Opens path exactly as if it had been chosen in the open dialog (used by
    // the dialog, a path given at start and a dropped file).
    void openDocument(const QString& path);

    // Opens the document that a desktop entry passes as the only argument
    // (arguments as QCoreApplication::arguments() gives them, program first),
    // once the event loop runs; no argument, or more than one, opens nothing.
    void openStartArguments(const QStringList& arguments);

    // Gives a report-view list with rows alternating backgrounds: lColor1 for
    // the first row, lColor2 for the second (colours as 0xBBGGRR).
    void BandListRows(QTreeView* objList, quint32 lColor1, quint32 lColor2);

    // The window's own folder inside the temporary folder, where previews and
    // rewritten copies go; empty until one of them needs it. It goes, with all
    // it holds, when the window closes or is destroyed.
    QString tempFolderPath() const { return m_tempFolder.current(); }

    // Test seam: called at every yield, before pending events are processed
    // (not while a run waits for a page from its workers: see waitForWorkers).
    std::function<void()> onYield;

    // Test seam: called on the thread that reads an opened document, before
    // it reads it (it must not touch the window).
    std::function<void()> onParseThread;

    // How many worker threads a run copies its pages with: 0, the default,
    // leaves it to the engine (PdfEngine::defaultRunWorkers). Set by the
    // tests and the benchmark to compare one worker with several.
    int runWorkers = 0;

    // Whether the rows next to the one shown are drawn ahead while the user
    // looks at a preview (so that Down or Up shows its page at once). Set by
    // the tests and the benchmark to compare.
    bool drawPagesAhead = true;

    // The preview's pictures kept, with their files (the one shown first).
    const PreviewFiles& previewFiles() const { return m_previewFiles; }
    // The page being drawn ahead now; 0 for none.
    int pageDrawingAhead() const { return m_aheadInFlight ? m_aheadPage : 0; }

public slots:
    void cmdAdd_Click();
    void CmdProcess_Click();
    void lv_ItemClick();
    void OptExtractAll_Click();
    void OptExtractSelected_Click();
    void CmdHelp_Click();
    void cmdEnd_Click();

    // The page list's context menu.
    void tickAllPages();
    void untickAllPages();
    void invertTicks();
    void tickSelectedRows(); // ticks the selected rows, leaving the others
    void tickPages();        // asks for a page-range text and ticks those pages
    void tickChapters();     // asks for chapters of the outline and ticks their pages

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Lets the window handle pending events. False once the window is
    // closing: the caller then returns at once, as a closed program would.
    bool Yield();

    // Sets the enabled state of cmdAdd, CmdProcess and the page list's menu
    // from the window's state.
    void updateActions();

    // Where the open dialog starts: the folder of the document chosen last,
    // else the user's documents folder (else the home folder).
    QString openDialogFolder() const;
    // Where the folder picker starts: the folder chosen last for a run, else
    // the open document's folder (as openDialogFolder()).
    QString folderPickerStart() const;
    QString m_lastChosenDocument; // the path openDocument was given last
    QString m_lastDestination;    // the folder chosen last for a run

    // Connects the list's click and current-row signals to the preview.
    void setupPreviewSignals();

    WindowServices& m_services;
    PrivateTempFolder m_tempFolder; // preview images, their .tmp files, rewritten copies
    bool m_closing = false;         // the window is closing: paused handlers do not resume
    bool m_documentReady = false;   // intake listed a document and did not cancel since
    bool m_filling = false;         // the page list is being filled
    bool m_running = false;         // an extraction run is under way
    QElapsedTimer m_yieldClock;     // since events were last processed by Yield()

    // Gives the labels their colours, kept readable on a dark desktop palette.
    void applyColours();

    // --- intake (frmStep1_intake.cpp) ---

    // A new engine with path loaded, asking for the password while the
    // document wants one; null, with *error set (empty when the user
    // cancelled, the window closed or a newer intake took over).
    std::unique_ptr<PdfEngine> openWithPassword(const QString& path, int generation,
                                                QString* error);
    // Loads path into engine on a thread of its own, the window handling its
    // events until it is read, and hands the engine back with *error set when
    // it could not be loaded; null when the window closed or a newer intake
    // took over meanwhile (the engine is then ended off this thread).
    std::unique_ptr<PdfEngine> loadOffThread(std::unique_ptr<PdfEngine> engine, const QString& path,
                                             const QString& password, int generation,
                                             std::optional<PdfError>* error);
    // Handles the window's events until reading has its result, or the
    // window closes, or a newer intake than generation takes over.
    void waitForReading(const QFuture<intake::Opened>& reading, int generation);
    // objPdf := engine, the previous one freed off this thread.
    void replaceEngine(std::unique_ptr<PdfEngine> engine);

    // objPdf loaded again from sPdfFile when a run has released it: read on
    // an intake thread while the window handles its events, as an intake
    // reads it (a preview and a run that want it meanwhile wait for the same
    // reading). Returns with objPdf set, or with none when no document is
    // open any more (another document was opened meanwhile and failed);
    // false when the window closes meanwhile. Throws PdfError when the
    // document cannot be read again.
    bool reloadDocument();
    // Lets go of the reading under way for reloadDocument: its engine is
    // ended off this thread, now or once it is read.
    void dropReloading();

    // Leaves the window without a document: empty list, no engine.
    void forgetDocument();
    // Clears what was shown of the previous document beside its rows: the
    // preview and its status, the progress of its last run, the page count.
    void clearDocumentViews();

    QPointer<QEventLoop> m_parseWait; // the intake waiting for its document to be read
    // The reading of reloadDocument under way (or read and not taken yet),
    // of the intake generation m_reloadingGeneration; m_reloadingToken tells
    // one reading from the next.
    std::optional<QFuture<intake::Opened>> m_reloading;
    int m_reloadingGeneration = 0;
    int m_reloadingToken = 0;

    // --- extraction run (frmStep1_run.cpp) ---
    // The window as the run sees it: its rows, its caption, its questions.
    class RunView;
    // Escape during a run: asks whether to stop after the page in hand.
    void askStopRun();

    ExtractionRun* m_run = nullptr; // the run under way, or none
    bool m_askingStop = false;      // the stop question is open

    // --- page list (frmStep1_pagelist.cpp) ---
    // Column widths and the context menu.
    void setupPageList();
    // Makes the page column as wide as a page number of as many digits as
    // largestPage has needs in the list's font (up to 7 digits); the name
    // column takes the rest.
    void fitPageColumn(int largestPage);
    // Space: the selected rows (or the current one) all ticked when any of
    // them is unticked, else all unticked.
    void spaceOnList();
    // The selected rows, as ascending spans that do not touch.
    std::vector<PageListModel::RowSpan> selectedRowSpans() const;
    void showPageMenu(const QPoint& globalPos);
    // The rows as the run reads them: how many pages are listed, and whether
    // the row of page (1-based) is ticked now (false beyond the list).
    int pageRowCount() const;
    bool isPageTicked(int page) const;

    QAction* actTickAll = nullptr;
    QAction* actUntickAll = nullptr;
    QAction* actInvertTicks = nullptr;
    QAction* actTickSelected = nullptr;
    QAction* actTickPages = nullptr;
    QAction* actTickChapters = nullptr;
    QString m_lastPageRanges; // the last text given to "Tick Pages..."

    // The open document's outline and page labels, read as it opens (the
    // engine may be released by a run): what "Tick Chapters..." offers and
    // the rows' tooltips name.
    void readNavigation();
    void forgetNavigation();
    // The tooltip of page's row: its label, where the document labels its
    // pages, and the innermost chapter it lies in; empty when it has neither.
    QString pageToolTip(int page) const;
    // Shows the tooltip of the row under the mouse (the list's viewport
    // asked for one at help's position).
    void showPageToolTip(QHelpEvent* help);
    QList<plan::Chapter> m_chapters; // the outline, its ends set for the page count
    PageLabels m_pageLabels;

    // --- focus (frmStep1.cpp) ---
    // The widget that had the focus before CmdProcess was pressed: the run
    // gives it back at its end (disabling CmdProcess moved it on).
    QWidget* focusBeforeProcess() const;
    void restoreFocus(QWidget* widget);
    QPointer<QWidget> m_lastFocus;          // the last of the window's widgets to take the focus
    QPointer<QWidget> m_focusBeforeProcess; // where the focus was before CmdProcess took it

    // --- preview (frmStep1_preview.cpp) ---
    // Shows the picture kept of page, if there is one; false when none is.
    bool showKeptPicture(int page);
    // A picture of page is shown: the status cleared, the preview named after
    // it, and the pages next to it drawn ahead once the user is idle.
    void pictureShown(int page);
    // Drops the pictures kept (another document), and says no page is shown.
    void forgetPreviewPictures();
    // Queues drawAhead() for when the pending events have been handled.
    void scheduleDrawAhead();
    // Draws the next row's page ahead (else the previous one's) when no
    // picture of it is kept, on the engine's helper for pictures ahead.
    void drawAhead();
    // A page drawn ahead has come (or not): kept while it is next to the one
    // shown, and the next one asked for.
    void aheadDrawn(int token, const PreviewFiles::Picture& picture, bool drawn);
    // The window goes: no page drawn ahead is handed to it any more, and the
    // drawing under way has ended (nothing more is written into the folder).
    void endDrawingAhead();

    bool m_currentPreviewQueued = false; // a preview of a new current row waits to run
    bool m_previewing = false;           // a preview is under way (one at a time)
    PreviewFiles m_previewFiles;         // the pictures kept and their files
    bool m_aheadQueued = false;          // drawAhead() waits to run
    bool m_aheadInFlight = false;        // a page is being drawn ahead
    int m_aheadToken = 0;                // the drawing ahead asked for last
    int m_aheadPage = 0;                 // its page
    // Where the drawing's thread hands a page drawn ahead to the window: the
    // window says here when it goes, so that nothing is handed to it after.
    struct AheadMailbox;
    std::shared_ptr<AheadMailbox> m_aheadMailbox;
};
