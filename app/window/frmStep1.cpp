#include "frmStep1.h"

#include "AppInfo.h"
#include "DocumentIntake.h"
#include "ElidedLabel.h"
#include "ExtractionPlan.h"
#include "PageList.h"
#include "PageListModel.h"
#include "PagePreview.h"
#include "PageViewer.h"
#include "RunHost.h"
#include "ThumbnailGrid.h"
#include "WindowColours.h"
#include "WindowServices.h"
#include "registry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace {

// The window's design is laid out in twips; 15 twips are one logical pixel.
constexpr int px(int twips) {
    return twips / 15;
}

void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

QFont tahoma(qreal points, bool bold = false) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QLabel* makeLabel(QWidget* parent, const QString& text, qreal points, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(tahoma(points, bold));
    return label;
}

// The white bands at the top and the foot of the window.
const QString bandStyle =
    QStringLiteral("QFrame { background-color: #ffffff; border: 1px solid #c0c0c0; }");

// The one local PDF file that a drag carries, or empty.
QString droppedPdf(const QMimeData* mime) {
    if (!mime || !mime->hasUrls())
        return QString();
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return QString();
    const QString path = urls.first().toLocalFile();
    const QFileInfo info(path);
    if (!info.isFile() || info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        return QString();
    return path;
}

} // namespace

frmStep1::frmStep1(WindowServices& services, QWidget* parent)
    : QWidget(parent), m_services(services) {
    setWindowTitle(QString::fromUtf8(AppInfo::Title));
    setWindowIcon(QIcon(QStringLiteral(":/icons/pagelift.svg")));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(729, 536);
    setAcceptDrops(true);

    createControls();
    createOptionsAndFooter();
    describeControls();

    m_pageList = new PageList(lv, m_services, this);
    lvModel = m_pageList->model();
    lvMenu = m_pageList->menu();
    m_intake =
        std::make_unique<DocumentIntake>(m_services, m_session, *lvModel, LblPDF, lblCount, this);
    m_preview = std::make_unique<PagePreview>(pdfPreview, LblPreviewStatus, m_tempFolder);
    m_runHost = std::make_unique<RunHost>(m_services, m_session, m_tempFolder, *lvModel,
                                          LblExtractProgress, Image2, this);

    applyColours();
    connectControls();
    connectParts();
    updateActions();
}

frmStep1::~frmStep1() {
    // The members the focus tracking writes go before the widgets do.
    disconnect(qApp, nullptr, this, nullptr);
    // The run ends after the page in hand and its thread is waited for; the
    // previews' drawing ends; a reading under way is left to its thread. The
    // folder goes with the window (m_tempFolder), also when it was never
    // closed, once nothing writes into it.
    m_runHost.reset();
    m_preview.reset();
    m_intake.reset();
}

void frmStep1::createControls() {
    // Created back to front: a later sibling lies in front of an earlier one.
    Shape2 = new QFrame(this);
    Shape2->setStyleSheet(bandStyle);
    place(Shape2, -120, 0, 11415, 855);

    lblTitle = makeLabel(this, QString::fromUtf8(AppInfo::Title), 14.25, true);
    place(lblTitle, 240, 120, 7695, 375);
    lblCopyright = makeLabel(this, tr("© Brambleton Software. All rights reserved."), 8.25);
    place(lblCopyright, 240, 480, 6135, 255);

    cmdAdd = new QPushButton(tr("Select PDF File..."), this);
    cmdAdd->setFont(tahoma(9));
    cmdAdd->setAutoDefault(false);
    place(cmdAdd, 240, 960, 1815, 375);

    // A long path is shown with its middle left out; the tooltip holds it whole.
    LblPDF = new ElidedLabel(this);
    LblPDF->setFont(tahoma(9));
    place(LblPDF, 2160, 1080, 8535, 255);

    lblCount = makeLabel(this, tr("0 files"), 8.25);
    place(lblCount, 240, 1440, 7695, 255);

    lv = new QTreeView(this);
    lv->setFont(tahoma(8.25));
    lv->setRootIsDecorated(false);
    lv->setItemsExpandable(false);
    lv->setSortingEnabled(false);
    lv->setUniformRowHeights(true); // rows are alike; keeps long lists cheap
    lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setAllColumnsShowFocus(true);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->setIconSize(QSize(16, 16));
    place(lv, 240, 1680, 7695, 3255);

    Label3 = makeLabel(this, tr("PREVIEW"), 20.25, true);
    Label3->setAlignment(Qt::AlignCenter);
    place(Label3, 8040, 2880, 2655, 495);

    // No background of its own while empty, so "PREVIEW" behind it shows;
    // once it holds a picture it paints its background (see eventFilter).
    pdfPreview = new QLabel(this);
    pdfPreview->setFrameStyle(QFrame::Box | QFrame::Plain);
    pdfPreview->setLineWidth(1);
    pdfPreview->setAlignment(Qt::AlignCenter);
    pdfPreview->installEventFilter(this);
    place(pdfPreview, 8040, 1680, 2655, 3255);

    LblPreviewStatus = makeLabel(this, QString(), 8.25);
    LblPreviewStatus->setAlignment(Qt::AlignCenter);
    // Its text lies over the picture's lower edge: on a ground of its own (see
    // eventFilter), so that it reads on any page.
    LblPreviewStatus->installEventFilter(this);
    place(LblPreviewStatus, 8040, 4680, 2655, 255);
}

void frmStep1::createOptionsAndFooter() {
    Frame1 = new QGroupBox(tr("Options to Extract Pages from PDF"), this);
    Frame1->setFont(tahoma(8.25));
    // The caption sits on the frame's top line, as the design has it, so the
    // frame does not run through the options at their design places.
    Frame1->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
    place(Frame1, 240, 5040, 10455, 1215);
    Picture2 = new QWidget(Frame1);
    place(Picture2, 120, 240, 10215, 855);
    OptExtractSelected = new QRadioButton(tr("Extract Selected Pages from PDF"), Picture2);
    OptExtractSelected->setFont(tahoma(8.25));
    OptExtractSelected->setChecked(true);
    place(OptExtractSelected, 0, 0, 7695, 255);
    ChkAllinOne = new QCheckBox(tr("Create Single PDF for All Extract Pages"), Picture2);
    ChkAllinOne->setFont(tahoma(8.25));
    ChkAllinOne->setToolTip(tr("This option creates one PDF file with all selected pages"));
    place(ChkAllinOne, 480, 240, 7335, 255);
    OptExtractAll = new QRadioButton(tr("Extract All Pages (1 PDF per Page)"), Picture2);
    OptExtractAll->setFont(tahoma(8.25));
    place(OptExtractAll, 0, 480, 7695, 255);

    Image2 = new QLabel(this);
    place(Image2, 360, 6360, 240, 240);

    LblExtractProgress = makeLabel(this, plan::ProgressCaption(0, 0), 9);
    place(LblExtractProgress, 720, 6360, 7335, 255);

    CmdProcess = new QPushButton(tr("E&xtract Pages"), this);
    CmdProcess->setFont(tahoma(14.25));
    CmdProcess->setAutoDefault(false);
    place(CmdProcess, 4080, 6720, 2895, 555);

    Shape1 = new QFrame(this);
    Shape1->setStyleSheet(bandStyle);
    place(Shape1, 0, 7440, 11055, 855);

    Picture3 = new QWidget(this);
    Picture3->setAutoFillBackground(true);
    {
        QPalette pal = Picture3->palette();
        pal.setColor(QPalette::Window, Qt::white);
        Picture3->setPalette(pal);
    }
    place(Picture3, 240, 7560, 10815, 495);
    CmdHelp = new QPushButton(tr("&Help Manual"), Picture3);
    CmdHelp->setFont(tahoma(9));
    CmdHelp->setAutoDefault(false);
    place(CmdHelp, 0, 0, 1695, 375);
    cmdEnd = new QPushButton(tr("E&xit"), Picture3);
    cmdEnd->setFont(tahoma(9));
    cmdEnd->setAutoDefault(false);
    place(cmdEnd, 9120, 0, 1335, 375);
}

void frmStep1::describeControls() {
    // What a screen reader says of each control: its name (a button's or an
    // option's caption, unless set here) and, where the caption does not say
    // what it does, a description.
    cmdAdd->setAccessibleDescription(tr("Opens a PDF document and lists its pages."));
    LblPDF->setAccessibleDescription(tr("The path of the open document."));
    lblCount->setAccessibleDescription(tr("How many pages the open document has."));
    lv->setAccessibleName(tr("Pages"));
    lv->setAccessibleDescription(
        tr("One row for each page of the document. Space ticks the chosen rows for "
           "extraction; the page of the chosen row is shown in the preview; the Menu key or "
           "Shift+F10 opens a menu that ticks many pages at once."));
    pdfPreview->setAccessibleName(tr("Preview, no page shown"));
    pdfPreview->setAccessibleDescription(tr("The page of the row chosen in the list."));
    Frame1->setAccessibleDescription(tr("Which pages are extracted, and into how many files."));
    OptExtractSelected->setAccessibleDescription(
        tr("Extracts the pages ticked in the list, each into a file of its own."));
    // Its tooltip is its description.
    OptExtractAll->setAccessibleDescription(
        tr("Extracts every page of the document, each into a file of its own."));
    LblExtractProgress->setAccessibleDescription(
        tr("How many pages the extraction has written so far."));
    CmdProcess->setAccessibleDescription(tr("Writes the ticked pages, or every page, into a "
                                            "folder named after the document, inside a folder "
                                            "that you pick."));
    CmdHelp->setAccessibleDescription(tr("Opens the help manual in the web browser."));
    cmdEnd->setAccessibleDescription(tr("Ends the program."));

    // Keyboard order of the design: Add, Extract, Exit, Help, list, options.
    setTabOrder(cmdAdd, CmdProcess);
    setTabOrder(CmdProcess, cmdEnd);
    setTabOrder(cmdEnd, CmdHelp);
    setTabOrder(CmdHelp, lv);
    setTabOrder(lv, ChkAllinOne);
    setTabOrder(ChkAllinOne, OptExtractSelected);
    setTabOrder(OptExtractSelected, OptExtractAll);
    cmdAdd->setFocus();
}

void frmStep1::connectControls() {
    connect(cmdAdd, &QPushButton::clicked, this, &frmStep1::cmdAdd_Click);
    connect(CmdProcess, &QPushButton::clicked, this, &frmStep1::CmdProcess_Click);
    connect(OptExtractAll, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OptExtractAll_Click();
    });
    connect(OptExtractSelected, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OptExtractSelected_Click();
    });
    connect(CmdHelp, &QPushButton::clicked, this, &frmStep1::CmdHelp_Click);
    connect(cmdEnd, &QPushButton::clicked, this, &frmStep1::cmdEnd_Click);
    // Enter presses the focused button (see eventFilter); CmdProcess also
    // notes how it got the focus.
    for (QPushButton* button : {cmdAdd, CmdProcess, CmdHelp, cmdEnd})
        button->installEventFilter(this);
    // The preview's box and status paint grounds of their own (eventFilter).
    pdfPreview->installEventFilter(this);
    LblPreviewStatus->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isAncestorOf(now))
            m_lastFocus = now;
    });
}

void frmStep1::connectParts() {
    connect(m_intake.get(), &DocumentIntake::opening, this, &frmStep1::documentOpening);
    connect(m_intake.get(), &DocumentIntake::documentRead, this, &frmStep1::documentRead);
    connect(m_intake.get(), &DocumentIntake::chaptersRead, this, [this](const auto& chapters) {
        if (m_listed)
            m_pageList->setNavigation(chapters, m_listed->labels, m_listed->pageCount);
    });
    connect(m_intake.get(), &DocumentIntake::busyChanged, this, &frmStep1::intakeBusy);
    connect(m_intake.get(), &DocumentIntake::forgotten, this, &frmStep1::documentForgotten);
    connect(m_pageList, &PageList::previewWanted, this, &frmStep1::lv_ItemClick);
    connect(lv->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frmStep1::updateActions);
    connect(m_runHost.get(), &RunHost::started, this, [this] {
        // Disabled, CmdProcess would pass its focus on to Exit, where an
        // Enter meant for the run would ask to quit: the list takes it first.
        if (focusWidget() == CmdProcess)
            lv->setFocus(Qt::OtherFocusReason);
        // A run copies from the document: the helpers drawing ahead, and
        // the memory they hold, go for it.
        m_preview->releaseHelpers();
        m_preview->setBusy(true);
        updateActions();
    });
    connect(m_runHost.get(), &RunHost::ended, this, &frmStep1::runEnded);
    connect(m_pageList, &PageList::viewPagesWanted, this, &frmStep1::openPageViewer);
    // Its key works anywhere in the window.
    addAction(m_pageList->viewPagesAction());
    // The viewer's current page follows the list's.
    connect(lv->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (m_viewer && m_viewer->isVisible() && current.isValid())
                    m_viewer->setCurrentPage(current.row() + 1);
            });
}

void frmStep1::openPageViewer() {
    if (m_closing || !m_listed || m_intake->isBusy())
        return;
    if (!m_viewer) {
        m_viewer = new PageViewer(lvModel, this);
        m_pageList->attachView(m_viewer->grid());
        m_viewer->setDocument(m_listed->path, m_listed->password, m_listed->pageCount,
                              m_listed->labels);
        // A page made current there is the list's current row, and previewed.
        connect(m_viewer, &PageViewer::currentPageChanged, this, [this](int page) {
            if (lv->currentIndex().row() == page - 1)
                return;
            lv->selectionModel()->setCurrentIndex(lvModel->index(page - 1, 0),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
            lv->scrollTo(lv->currentIndex());
        });
    }
    m_viewer->show();
    m_viewer->raise();
    m_viewer->activateWindow();
    const QModelIndex current = lv->currentIndex();
    m_viewer->setCurrentPage(current.isValid() ? current.row() + 1 : 1);
}

void frmStep1::documentOpening() {
    // What was shown of the previous document goes with it; what goes on
    // now is said at once (a long document takes seconds to read).
    m_preview->clear();
    m_pageList->forgetNavigation();
    m_runHost->clearProgress();
    lblCount->setText(tr("Reading the document..."));
}

void frmStep1::documentRead(const ListedDocument& document) {
    m_listed = document;
    m_pageList->setDocument(document.path, document.password, document.pageCount);
    // An open viewer shows the new document.
    if (m_viewer)
        m_viewer->setDocument(document.path, document.password, document.pageCount,
                              document.labels);
    // Wide enough for the last page's number before the first row shows.
    m_pageList->fitPageColumn(document.pageCount);
    m_preview->setDocument(document.path, document.password, document.pageCount);
}

void frmStep1::intakeBusy(bool busy) {
    // The window goes on answering: the arrow with the busy sign.
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    m_pageList->setFilling(busy);
    m_preview->setBusy(busy || m_runHost->isRunning());
    updateActions();
    if (!busy)
        BandListRows(lv, 0xFFFFFF, 0xC0FFFF);
}

void frmStep1::documentForgotten() {
    // The viewer closes with its document.
    m_listed.reset();
    if (m_viewer)
        m_viewer->close();
    m_preview->clear();
    m_pageList->forgetNavigation();
    m_pageList->fitPageColumn(0);
    m_runHost->clearProgress();
    lblCount->setText(tr("0 files"));
}

void frmStep1::runEnded(const RunOutcome&) {
    m_preview->setBusy(m_intake->isBusy());
    updateActions();
    restoreFocus(m_focusAfterRun);
}

void frmStep1::applyColours() {
    using namespace colours;
    // The design's colours where they read on the desktop's button face (the
    // window's background); else the nearest shade of them that does.
    const QColor face = palette().color(QPalette::Window);
    // The bands are white whatever the desktop's palette: their text stays black.
    setTextColour(lblTitle, Qt::black);
    setTextColour(lblCopyright, Qt::black);
    setTextColour(LblPDF, readableOn(QColor(0, 0, 128), face));
    setTextColour(Label3, readableOn(QColor(192, 192, 192), face));
    setTextColour(LblPreviewStatus, readableOn(QColor(192, 0, 0), face));
    setTextColour(ChkAllinOne, readableOn(QColor(0, 0, 192), face));
    setTextColour(LblExtractProgress, readableOn(QColor(0, 64, 0), face));
    // They paint no background of their own: their Window colour serves for
    // the edge of the box or circle alone.
    for (QWidget* option :
         {static_cast<QWidget*>(ChkAllinOne), static_cast<QWidget*>(OptExtractSelected),
          static_cast<QWidget*>(OptExtractAll)})
        setRole(option, QPalette::Window, indicatorWindow(face));

    // The chosen rows of the list: the desktop's highlight with its text in
    // black or white, whichever reads better, and the highlight itself a
    // shade further off when neither reaches the contrast of text.
    QPalette list = lv->palette();
    makeSelectionReadable(list, QApplication::palette(lv));
    // The rows' boxes, on the light rows of the banding (as above).
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        list.setColor(group, QPalette::Window, indicatorWindow(fromBgr(0xFFFFFF)));
    lv->setPalette(list);
    // The scroll bars draw with Window: the desktop's, as they would have.
    for (QWidget* bar : {static_cast<QWidget*>(lv->verticalScrollBar()),
                         static_cast<QWidget*>(lv->horizontalScrollBar())})
        bar->setPalette(palette());
}

void frmStep1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange && lblTitle)
        applyColours();
    QWidget::changeEvent(event);
}

void frmStep1::updateActions() {
    const bool running = m_runHost->isRunning();
    cmdAdd->setEnabled(!running);
    CmdProcess->setEnabled(m_intake->hasDocument() && !m_intake->isBusy() && !running);
    m_pageList->updateActions();
}

bool frmStep1::FileExist(const QString& sTestFile) const {
    return registry::FileExist(sTestFile);
}

void frmStep1::BandListRows(QTreeView* objList, quint32 lColor1, quint32 lColor2) {
    // A list without its column headers is not in report view.
    if (!objList || objList->isHeaderHidden() || !objList->model() ||
        objList->model()->rowCount() == 0)
        return;
    QPalette pal = objList->palette();
    pal.setColor(QPalette::Base, colours::fromBgr(lColor1));
    pal.setColor(QPalette::AlternateBase, colours::fromBgr(lColor2));
    // The band colours are light whatever the desktop's palette.
    pal.setColor(QPalette::Text, Qt::black);
    objList->setPalette(pal);
    objList->setAlternatingRowColors(true);
}

void frmStep1::cmdAdd_Click() {
    // The password goes only with its document: the document that stays open
    // on Cancel still needs it.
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

void frmStep1::openDocument(const QString& path) {
    if (m_closing || m_runHost->isRunning())
        return;
    m_intake->open(path);
}

void frmStep1::openStartArguments(const QStringList& arguments) {
    if (arguments.size() != 2)
        return;
    const QString path = QFileInfo(arguments.at(1)).absoluteFilePath();
    // After the window is shown, as if the user had chosen the file at once.
    QTimer::singleShot(0, this, [this, path] { openDocument(path); });
}

void frmStep1::lv_ItemClick() {
    m_preview->showPage(m_pageList->selectedPage());
}

void frmStep1::CmdProcess_Click() {
    if (m_runHost->isRunning() || !m_intake->hasDocument() || m_intake->isBusy())
        return;
    // Disabling CmdProcess moves the focus on; the run gives it back at its end.
    m_focusAfterRun = focusBeforeProcess();

    // The choice is taken when the button is pressed; switching the option
    // during the run must not start the other loop as well.
    RunChoice choice;
    choice.selectedPages = OptExtractSelected->isChecked();
    const bool allInOne =
        choice.selectedPages && ChkAllinOne->isChecked() && ChkAllinOne->isEnabled();
    choice.files = allInOne ? RunChoice::Files::Combined : RunChoice::Files::OnePerPage;
    m_runHost->extract(choice, openDialogFolder());
}

void frmStep1::OptExtractAll_Click() {
    ChkAllinOne->setEnabled(false);
}

void frmStep1::OptExtractSelected_Click() {
    ChkAllinOne->setEnabled(true);
}

void frmStep1::CmdHelp_Click() {
    const QString address = QString::fromUtf8(AppInfo::HelpUrl);
    if (!m_services.shellOpen(address))
        m_services.message(
            this, QMessageBox::Information,
            tr("No web browser could be started. The help manual is at:\n\n%1").arg(address));
}

QString frmStep1::openDialogFolder() const {
    const QString chosen = m_intake->lastChosen();
    const QString folder = QFileInfo(chosen).absolutePath();
    if (!chosen.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void frmStep1::cmdEnd_Click() {
    const auto answer =
        m_services.message(this, QMessageBox::Question, tr("Are you sure you want to exit now?"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        close();
}

void frmStep1::closeEvent(QCloseEvent* event) {
    // Nothing more starts, and what is under way stops: the run after the
    // page in hand, naming no file from now on; a reading is no longer
    // waited for; the previews draw nothing more.
    m_closing = true;
    if (m_viewer)
        m_viewer->close();
    m_runHost->end();
    m_intake->abandon();
    m_preview->end();
    // Closing ends the program: what the previews and rewrites left goes now,
    // before anything else can end the process.
    m_tempFolder.remove();
    event->accept();
}

void frmStep1::dragEnterEvent(QDragEnterEvent* event) {
    if (!m_runHost->isRunning() && !droppedPdf(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void frmStep1::dropEvent(QDropEvent* event) {
    const QString path = droppedPdf(event->mimeData());
    if (m_runHost->isRunning() || path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Opened after the drop has finished, so the file manager is not kept
    // waiting while the pages are listed.
    QTimer::singleShot(0, this, [this, path] { openDocument(path); });
}

bool frmStep1::eventFilter(QObject* watched, QEvent* event) {
    const bool button =
        watched == cmdAdd || watched == CmdProcess || watched == CmdHelp || watched == cmdEnd;
    if (button && event->type() == QEvent::KeyPress) {
        // A button that is not a dialog's default ignores Enter; here Enter
        // presses the focused button, as Space does.
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            auto* pushButton = static_cast<QPushButton*>(watched);
            if (!key->isAutoRepeat() && pushButton->isEnabled())
                pushButton->click();
            return true;
        }
    } else if (watched == CmdProcess && event->type() == QEvent::FocusIn) {
        // A click or the access key moves the focus to the button on the way
        // to pressing it: the focus was elsewhere before (m_lastFocus has not
        // followed yet, focusChanged comes after this event).
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        m_focusBeforeProcess = reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason
                                   ? m_lastFocus
                                   : QPointer<QWidget>(CmdProcess);
    } else if (watched == LblPreviewStatus && event->type() == QEvent::Paint &&
               !LblPreviewStatus->text().isEmpty()) {
        // The button face behind the text only: the rest of the picture shows.
        const QFontMetrics metrics = LblPreviewStatus->fontMetrics();
        QRect ground(QPoint(0, 0),
                     metrics.size(Qt::TextSingleLine, LblPreviewStatus->text()) + QSize(8, 2));
        ground.moveCenter(LblPreviewStatus->contentsRect().center());
        QPainter painter(LblPreviewStatus);
        painter.fillRect(ground.intersected(LblPreviewStatus->rect()),
                         LblPreviewStatus->palette().window());
    } else if (watched == pdfPreview && event->type() == QEvent::MouseButtonDblClick) {
        // A closer look at the page shown.
        openPageViewer();
        return true;
    } else if (watched == pdfPreview && event->type() == QEvent::Paint) {
        // A picture covers "PREVIEW" behind the box: fill the background first.
        if (!pdfPreview->pixmap().isNull()) {
            QPainter painter(pdfPreview);
            painter.fillRect(pdfPreview->rect(), pdfPreview->palette().window());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmStep1::keyPressEvent(QKeyEvent* event) {
    // Escape reaches the window from whichever control has the focus.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        m_runHost->isRunning()) {
        if (!event->isAutoRepeat())
            m_runHost->askStop();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget* frmStep1::focusBeforeProcess() const {
    QWidget* now = focusWidget();
    if (now == CmdProcess && m_focusBeforeProcess && m_focusBeforeProcess != CmdProcess)
        return m_focusBeforeProcess;
    return now;
}

void frmStep1::restoreFocus(QWidget* widget) {
    if (!m_closing && widget && isAncestorOf(widget) && widget->isVisibleTo(this) &&
        widget->isEnabled())
        widget->setFocus(Qt::OtherFocusReason);
}
