#pragma once

// The one window of Brambleton Pagelift. Data flow:
//   cmdAdd -> open dialog -> intake -> PdfEngine -> page list lv
//   row click or current row -> preview -> PdfEngine::RenderPage -> pdfPreview
//   CmdProcess -> plan rules -> PdfEngine::CopyPagesToFile -> files -> shell
// Dialogs, message boxes and the shell go through WindowServices. Long handlers
// yield to the event loop; the window stays usable while they run.

#include "PdfEngine.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class WindowServices;

// The window's state, living as long as the window.
struct MainWindowState {
    QString sOutFolder;                // document folder of the latest run, ends with "/"
    std::unique_ptr<PdfEngine> objPdf; // the engine holding the open document, or none
    QString sPdfFile;                  // path of the open document (or of its rewritten copy)
    QString sPdfPassword;              // password of the open document; never shown or logged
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
    QTreeWidget* lv = nullptr;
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
    void BandListRows(QTreeWidget* objList, quint32 lColor1, quint32 lColor2);

    // Test seam: called at every yield, before pending events are processed.
    std::function<void()> onYield;

public slots:
    void cmdAdd_Click();
    void CmdProcess_Click();
    void lv_ItemClick();
    void OptExtractAll_Click();
    void OptExtractSelected_Click();
    void CmdHelp_Click();
    void cmdEnd_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Lets the window handle pending events. False once the window is
    // closing: the caller then returns at once, as a closed program would.
    bool Yield();

    // Sets the enabled state of cmdAdd and CmdProcess from the window's state.
    void updateActions();

    // Makes sure objPdf holds an engine with sPdfFile loaded (a run releases
    // it); throws PdfError, with nothing loaded, when the document cannot be
    // opened.
    void ensureEngine();

    // Connects the list's click and current-row signals to the preview.
    void setupPreviewSignals();

    WindowServices& m_services;
    bool m_closing = false;       // the window is closing: paused handlers do not resume
    bool m_documentReady = false; // intake listed a document and did not cancel since
    bool m_filling = false;       // the page list is being filled
    bool m_running = false;       // an extraction run is under way
    QElapsedTimer m_yieldClock;   // since events were last processed by Yield()

    // Gives the labels their colours, kept readable on a dark desktop palette.
    void applyColours();

    // --- intake (frmStep1_intake.cpp) ---

    // Loads path into engine, asking for the password while the document
    // wants one; false, with *error set (empty when the user cancelled).
    bool openWithPassword(PdfEngine& engine, const QString& path, int generation, QString* error);

    // Leaves the window without a document: empty list, no engine.
    void forgetDocument();

    int m_intakeGeneration = 0; // bumped by every intake; an older intake stops

    // --- extraction run (frmStep1_run.cpp) ---
    // The run's engine: objPdf, loaded again from sPdfFile when a run released
    // it. Throws when the document cannot be opened.
    PdfEngine& runEngine();
    // Writes a repaired copy of sPdfFile into a new folder of its own inside
    // the temporary folder, under the document's file name, and points
    // sPdfFile at it.
    void rewriteToTempCopy();
    // Writes page into its own file in the document folder under destFolder.
    // False when the window closed at one of its yields.
    bool extractPage(const QString& destFolder, int page, int pageCount);
    // Writes pages (ascending) into one file "<base name>_selected.pdf" in the
    // document folder, then moves the caption through them. False when the
    // window closed at one of its yields.
    bool extractCombined(const QString& destFolder, const QList<int>& pages, int pageCount);
    // Creates the document folder of destFolder for the document's file
    // name, keeps it in sOutFolder and returns it. Throws when it cannot be made.
    QString makeDocumentFolder(const QString& destFolder, const QString& fileName);

    // --- preview (frmStep1_preview.cpp) ---
    bool m_currentPreviewQueued = false; // a preview of a new current row waits to run
};
