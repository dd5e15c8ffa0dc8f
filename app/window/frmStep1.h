#pragma once

// The one window of Brambleton Pagelift: the controls of its design, and the
// parts that do the work, each on signals, none waiting for another:
//   cmdAdd -> open dialog -> DocumentIntake (reads on a thread of its own)
//          -> DocumentSession, rows of PageListModel in lv
//   row chosen in lv (PageList) -> PagePreview (drawn by a helper program)
//          -> pdfPreview
//   CmdProcess -> RunHost -> RunThread (ExtractionRun: plan rules, PdfEngine)
//          -> files -> shell
// Dialogs, message boxes and the shell go through WindowServices. The window
// builds the parts, connects them and keeps the enabled state of its
// controls; it never waits for any of them.

#include "DocumentIntake.h"
#include "DocumentSession.h"
#include "PrivateTempFolder.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class PageList;
class PageListModel;
class PagePreview;
class PageViewer;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeView;
class RunHost;
class WindowServices;
struct RunOutcome;

class frmStep1 : public QWidget {
    Q_OBJECT

public:
    explicit frmStep1(WindowServices& services, QWidget* parent = nullptr);
    ~frmStep1() override;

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
    // The page list's context menu (right click, the Menu key, Shift+F10).
    QMenu* lvMenu = nullptr;

    // The window's parts, and the document they share.
    DocumentIntake& intake() const { return *m_intake; }
    PageList& pageList() const { return *m_pageList; }
    PagePreview& preview() const { return *m_preview; }
    RunHost& runHost() const { return *m_runHost; }
    const DocumentSession& session() const { return m_session; }
    // The page viewer, once it has been opened; null before.
    PageViewer* pageViewer() const { return m_viewer; }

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

public slots:
    void cmdAdd_Click();
    void CmdProcess_Click();
    void lv_ItemClick();
    void OptExtractAll_Click();
    void OptExtractSelected_Click();
    void CmdHelp_Click();
    void cmdEnd_Click();
    // "View Pages..." and a double click on the preview: the page viewer of
    // the document listed, its current page the list's.
    void openPageViewer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void createOptionsAndFooter();
    void describeControls();
    void connectControls();
    void connectParts();

    // Sets the enabled state of cmdAdd, CmdProcess and the page list's menu
    // from the parts' state.
    void updateActions();

    // Gives the labels their colours, kept readable on a dark desktop palette.
    void applyColours();

    // What the parts say of the document.
    void documentOpening();
    void documentRead(const ListedDocument& document);
    void intakeBusy(bool busy);
    void documentForgotten();
    void runEnded(const RunOutcome& outcome);

    // Where the open dialog starts: the folder of the document chosen last,
    // else the user's documents folder (else the home folder).
    QString openDialogFolder() const;

    // The widget that had the focus before CmdProcess was pressed: the run
    // gives it back at its end (disabling CmdProcess moved it on).
    QWidget* focusBeforeProcess() const;
    void restoreFocus(QWidget* widget);

    WindowServices& m_services;
    PrivateTempFolder m_tempFolder; // preview images, their .tmp files, rewritten copies
    DocumentSession m_session;      // the open document, shared by the parts
    // The parts that work on threads go before the session and the folder.
    PageList* m_pageList = nullptr; // lv's, which owns it
    std::unique_ptr<DocumentIntake> m_intake;
    std::unique_ptr<PagePreview> m_preview;
    std::unique_ptr<RunHost> m_runHost;
    bool m_closing = false; // the window is closing: nothing more starts
    QPointer<QWidget> m_lastFocus;          // the last of the window's widgets to take the focus
    QPointer<QWidget> m_focusBeforeProcess; // where the focus was before CmdProcess took it
    QPointer<QWidget> m_focusAfterRun;      // where the run gives the focus back
    PageViewer* m_viewer = nullptr;         // made when first opened
    std::optional<ListedDocument> m_listed; // the document listed now
};
