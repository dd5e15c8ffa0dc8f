#include "frmStep1.h"

#include "AppInfo.h"
#include "DocumentOpening.h"
#include "ElidedLabel.h"
#include "ExtractionPlan.h"
#include "PageListModel.h"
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
#include <QEventLoop>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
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
#include <cmath>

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

// Relative luminance of a colour (sRGB, as WCAG measures it).
double luminance(const QColor& colour) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// WCAG contrast ratio of two colours, 1 to 21.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Text: 4.5:1 against its background, WCAG's level for text of any size.
constexpr double TextContrast = 4.5;
// The edge of a check box or option button: WCAG's 3:1 for a control's parts.
constexpr double IndicatorContrast = 3.0;

// The colour of colour's hue nearest to it that reaches minimum against
// background: lighter on a dark background, darker on a light one (so the
// design's navy stays navy on the light desktop, and turns light blue on a
// dark one).
QColor readableOn(const QColor& colour, const QColor& background, double minimum = TextContrast) {
    if (contrast(colour, background) >= minimum)
        return colour;
    const bool lighter = contrast(Qt::white, background) > contrast(Qt::black, background);
    const QColor hsl = colour.toHsl();
    for (int lightness = hsl.lightness(); lightness >= 0 && lightness <= 255;
         lightness += lighter ? 1 : -1) {
        const QColor shade = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness);
        if (contrast(shade, background) >= minimum)
            return shade;
    }
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

// The Window colour that gives check boxes and option buttons drawn on
// background an edge that shows. The desktop's style (Fusion here) draws that
// edge a shade darker than the Window colour (by 1.27 for a box, 1.5 for a
// circle), which on that same colour hardly shows, and barely at all on a
// dark one; the edge is 1 pixel wide, and a circle's is smoothed, hence the
// margin over IndicatorContrast.
QColor indicatorWindow(const QColor& background) {
    const bool lighter = contrast(Qt::white, background) > contrast(Qt::black, background);
    for (int grey = lighter ? background.lightness() : 255; grey >= 0 && grey <= 255;
         grey += lighter ? 1 : -1) {
        const QColor window(grey, grey, grey);
        const QColor faintest = lighter ? window.darker(150) : window.darker(140).lighter(110);
        if (contrast(faintest, background) >= IndicatorContrast + 1)
            return window;
    }
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

// Sets role of w, in the groups an enabled control is drawn with.
void setRole(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    QPalette pal = w->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, role, colour);
    w->setPalette(pal);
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

    lv = new QTreeView(this);
    lvModel = new PageListModel(lv);
    lvModel->setHeaderLabels(tr("Page"), tr("PDF Document Name"));
    lv->setModel(lvModel);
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
    // Its text lies over the picture's lower edge: on a ground of its own (see
    // eventFilter), so that it reads on any page.
    LblPreviewStatus->installEventFilter(this);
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
    Image2->setAccessibleName(tr("Extraction progress"));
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
    dropReloading();
    // The drawing ahead, which writes into the temporary folder, has ended
    // (endDrawingAhead); the folder goes with the window (m_tempFolder), also
    // when it was never closed. The parse of a long document takes a while to
    // free: not on this thread, which the program's end waits for.
    intake::release(std::move(state.objPdf));
}

void frmStep1::applyColours() {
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
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor highlight = QApplication::palette(lv).color(group, QPalette::Highlight);
        const QColor text = contrast(Qt::black, highlight) >= contrast(Qt::white, highlight)
                                ? QColor(Qt::black)
                                : QColor(Qt::white);
        list.setColor(group, QPalette::HighlightedText, text);
        list.setColor(group, QPalette::Highlight, readableOn(highlight, text));
        // The rows' boxes, on the light rows of the banding (as above).
        list.setColor(group, QPalette::Window, indicatorWindow(fromBgr(0xFFFFFF)));
    }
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
    const bool rows = !m_filling && pageRowCount() > 0;
    for (QAction* action : {actTickAll, actUntickAll, actInvertTicks, actTickPages})
        action->setEnabled(rows);
    actTickSelected->setEnabled(rows && lv->selectionModel()->hasSelection());
    actTickChapters->setEnabled(rows && !m_chapters.isEmpty());
}

bool frmStep1::FileExist(const QString& sTestFile) const {
    return registry::FileExist(sTestFile);
}

void frmStep1::BandListRows(QTreeView* objList, quint32 lColor1, quint32 lColor2) {
    // A list without its column headers is not in report view.
    if (!objList || objList->isHeaderHidden() || !objList->model() ||
        objList->model()->rowCount() == 0)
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
    // Handlers paused in a yield see this and return without going on; an
    // intake waiting for its document to be read stops waiting.
    m_closing = true;
    endDrawingAhead();
    if (m_parseWait)
        m_parseWait->quit();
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
    } else if (watched == lv->viewport() && event->type() == QEvent::ToolTip) {
        showPageToolTip(static_cast<QHelpEvent*>(event));
        return true;
    } else if ((watched == lv || watched == lv->viewport()) &&
               event->type() == QEvent::ContextMenu) {
        // A right click reaches the viewport, the Menu key the list itself.
        showPageMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    } else if (watched == lv &&
               (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        fitPageColumn(pageRowCount());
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
