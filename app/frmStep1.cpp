#include "frmStep1.h"

#include "AppInfo.h"
#include "ElidedLabel.h"
#include "ExtractionPlan.h"
#include "WindowServices.h"
#include "registry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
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
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidget>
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

// The text colour of an enabled control; a disabled one keeps the desktop's grey.
void setTextColour(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, colour);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    w->setPalette(pal);
}

// A colour meant for the button-face background, lifted to a light shade of
// the same hue when the desktop's palette is dark, so that it stays readable.
QColor readable(const QColor& colour, const QPalette& palette) {
    if (palette.color(QPalette::Window).lightness() >= 128)
        return colour;
    const QColor hsl = colour.toHsl();
    return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), std::max(hsl.lightness(), 170));
}

// A 0xBBGGRR value as a colour.
QColor fromBgr(quint32 bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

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

    // Created back to front: a later sibling lies in front of an earlier one.
    const QString bandStyle =
        QStringLiteral("QFrame { background-color: #ffffff; border: 1px solid #c0c0c0; }");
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

    lv = new QTreeWidget(this);
    lv->setFont(tahoma(8.25));
    lv->setColumnCount(2);
    lv->setHeaderLabels({tr("Page"), tr("PDF Document Name")});
    lv->setRootIsDecorated(false);
    lv->setItemsExpandable(false);
    lv->setSortingEnabled(false);
    lv->setUniformRowHeights(true); // rows are alike; keeps long lists cheap
    lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setAllColumnsShowFocus(true);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->setIconSize(QSize(16, 16));
    lv->installEventFilter(this);
    place(lv, 240, 1680, 7695, 3255);
    setupPageList();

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
    place(LblPreviewStatus, 8040, 4680, 2655, 255);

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
    Image2->setPixmap(QIcon(QStringLiteral(":/icons/tick.svg")).pixmap(16, 16));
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

    // Keyboard order of the design: Add, Extract, Exit, Help, list, options.
    setTabOrder(cmdAdd, CmdProcess);
    setTabOrder(CmdProcess, cmdEnd);
    setTabOrder(cmdEnd, CmdHelp);
    setTabOrder(CmdHelp, lv);
    setTabOrder(lv, ChkAllinOne);
    setTabOrder(ChkAllinOne, OptExtractSelected);
    setTabOrder(OptExtractSelected, OptExtractAll);
    cmdAdd->setFocus();

    applyColours();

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
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isAncestorOf(now))
            m_lastFocus = now;
    });
    setupPreviewSignals();
    updateActions();
}

frmStep1::~frmStep1() {
    // The members the focus tracking writes go before the widgets do.
    disconnect(qApp, nullptr, this, nullptr);
    endDrawingAhead();
    // The engine goes before the temporary folder: its drawing ahead, which
    // writes into the folder, has ended with it.
    state.objPdf.reset();
    // The temporary folder goes with the window (m_tempFolder), also when it
    // was never closed.
}

void frmStep1::applyColours() {
    const QPalette& pal = palette();
    // The bands are white whatever the desktop's palette: their text stays black.
    setTextColour(lblTitle, Qt::black);
    setTextColour(lblCopyright, Qt::black);
    setTextColour(LblPDF, readable(QColor(0, 0, 128), pal));
    setTextColour(Label3, QColor(192, 192, 192));
    setTextColour(LblPreviewStatus, readable(QColor(192, 0, 0), pal));
    setTextColour(ChkAllinOne, readable(QColor(0, 0, 192), pal));
    setTextColour(LblExtractProgress, readable(QColor(0, 64, 0), pal));
}

void frmStep1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange && lblTitle)
        applyColours();
    QWidget::changeEvent(event);
}

// Processing events costs far more than a list row, so a yield lets the event
// loop run at most once per display frame: a long fill stays fast while the
// window keeps painting and answering clicks.
bool frmStep1::Yield() {
    if (onYield)
        onYield();
    if (m_closing)
        return false;
    if (!m_yieldClock.isValid() || m_yieldClock.elapsed() >= 16) {
        QCoreApplication::processEvents();
        m_yieldClock.start();
    }
    return !m_closing;
}

void frmStep1::updateActions() {
    cmdAdd->setEnabled(!m_running);
    CmdProcess->setEnabled(m_documentReady && !m_filling && !m_running);
    // The boxes of a list being filled are not the user's to set yet.
    const bool rows = !m_filling && lv->topLevelItemCount() > 0;
    for (QAction* action : {actTickAll, actUntickAll, actInvertTicks, actTickPages})
        action->setEnabled(rows);
    actTickSelected->setEnabled(rows && lv->selectionModel()->hasSelection());
}

bool frmStep1::FileExist(const QString& sTestFile) const {
    return registry::FileExist(sTestFile);
}

void frmStep1::BandListRows(QTreeWidget* objList, quint32 lColor1, quint32 lColor2) {
    // A list without its column headers is not in report view.
    if (!objList || objList->isHeaderHidden() || objList->topLevelItemCount() == 0)
        return;
    if (!Yield())
        return;
    QPalette pal = objList->palette();
    pal.setColor(QPalette::Base, fromBgr(lColor1));
    pal.setColor(QPalette::AlternateBase, fromBgr(lColor2));
    // The band colours are light whatever the desktop's palette.
    pal.setColor(QPalette::Text, Qt::black);
    if (!Yield())
        return;
    objList->setPalette(pal);
    objList->setAlternatingRowColors(true);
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
    const QString folder = QFileInfo(m_lastChosenDocument).absolutePath();
    if (!m_lastChosenDocument.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString frmStep1::folderPickerStart() const {
    if (!m_lastDestination.isEmpty() && QFileInfo(m_lastDestination).isDir())
        return QDir::cleanPath(m_lastDestination);
    return openDialogFolder();
}

void frmStep1::cmdEnd_Click() {
    const auto answer =
        m_services.message(this, QMessageBox::Question, tr("Are you sure you want to exit now?"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        close();
}

void frmStep1::closeEvent(QCloseEvent* event) {
    // Handlers paused in a yield see this and return without going on.
    m_closing = true;
    endDrawingAhead();
    // Closing ends the program: what the previews and rewrites left goes now,
    // before anything else can end the process.
    m_tempFolder.remove();
    event->accept();
}

void frmStep1::dragEnterEvent(QDragEnterEvent* event) {
    if (!m_running && !droppedPdf(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void frmStep1::dropEvent(QDropEvent* event) {
    const QString path = droppedPdf(event->mimeData());
    if (m_running || path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Opened after the drop has finished, so the file manager is not kept
    // waiting while the pages are listed.
    QTimer::singleShot(0, this, [this, path] {
        if (!m_closing && !m_running)
            openDocument(path);
    });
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
    } else if (watched == lv && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (!key->isAutoRepeat()) // a held key ticks once
                spaceOnList();
            return true;
        }
        if (key->key() == Qt::Key_F10 &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
            // The Menu key of keyboards that have none: the same menu, at the
            // current row as the Menu key opens it.
            if (!key->isAutoRepeat()) {
                const QRect row = lv->visualRect(lv->currentIndex());
                const QPoint at = lv->viewport()->rect().intersects(row)
                                      ? lv->viewport()->mapTo(lv, row.center())
                                      : lv->rect().center();
                QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, lv->mapToGlobal(at));
                QCoreApplication::sendEvent(lv, &menu);
            }
            return true;
        }
    } else if ((watched == lv || watched == lv->viewport()) &&
               event->type() == QEvent::ContextMenu) {
        // A right click reaches the viewport, the Menu key the list itself.
        showPageMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    } else if (watched == lv &&
               (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        fitPageColumn(lv->topLevelItemCount());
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
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_running) {
        if (!event->isAutoRepeat())
            askStopRun();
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

void frmStep1::ensureEngine() {
    if (state.objPdf)
        return;
    if (state.sPdfFile.isEmpty())
        throw PdfError(PdfError::Kind::NoDocument, QString(), tr("No document is open."));
    auto engine = std::make_unique<PdfEngine>();
    engine->OpenDocument(state.sPdfFile, state.sPdfPassword);
    state.objPdf = std::move(engine);
}
