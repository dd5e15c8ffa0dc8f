/*
 * Builds the window of thumbnails, links its parts and keeps its layout for the next start. The
 * page list's model supplies rows and ticks, while the grid's selection model holds the current
 * row. A change of that row draws its page large and is passed on by currentPageChanged. Slider,
 * wheel, zoom keys and kept settings all set the thumbnail size through setThumbnailSide, which
 * holds slider and grid together. The constructor makes the panes before the tool bar and restores
 * the settings after both, since restoring uses them.
 */
#include "PageViewer.h"

#include "LargePage.h"
#include "PageListModel.h"
#include "ThumbnailGrid.h"
#include "Thumbnails.h"
#include "WindowColours.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QSplitter>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The program's one file of settings: what the viewer keeps for the next
// start (nothing else is saved).
QSettings settings() {
    return QSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/pagelift.conf"),
                     QSettings::IniFormat);
}

// The part before the slash becomes a section of the INI file. If a key is renamed, what was kept
// under the old one is no longer found and the default is taken.
const QString kGeometry = QStringLiteral("viewer/geometry");
const QString kSplitter = QStringLiteral("viewer/splitter");
const QString kThumbnailSide = QStringLiteral("viewer/thumbnailSide");
const QString kLargeShown = QStringLiteral("viewer/largePage");

// Ctrl + wheel, Ctrl++ and Ctrl+- change the thumbnails by this much.
constexpr int kSideStep = 24;

} // namespace

PageViewer::PageViewer(PageListModel* rows, QWidget* parent)
    : QWidget(parent, Qt::Window), m_rows(rows), m_thumbnails(new Thumbnails(this)) {
    setWindowIcon(QIcon(QStringLiteral(":/icons/pagelift.svg")));
    // Closing only hides the window, so it can be shown again with its document, and pointers to
    // its parts stay valid.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMinimumSize(360, 280);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* bar = new QWidget(this);
    layout->addWidget(bar);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_grid = new ThumbnailGrid(rows, m_thumbnails, m_splitter);
    m_large = new LargePage(m_splitter);
    m_splitter->addWidget(m_grid);
    m_splitter->addWidget(m_large);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter, 1);
    m_status = new QLabel(this);
    m_status->setAccessibleName(tr("Pages ticked"));
    layout->addWidget(m_status);
    // The bar is already first in the layout, so it sits on top. It is filled only now because
    // buildZoomMenu connects to m_large, which must exist.
    buildToolBar(bar);

    // Runs for moves made in the grid and also when setCurrentPage picks another row. Rows count
    // from 0 and pages from 1, so row 4 is page 5. With no current row the large page is left as
    // it is.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid())
                    return;
                m_large->showPage(current.row() + 1);
                emit currentPageChanged(current.row() + 1);
            });
    connect(m_grid, &ThumbnailGrid::zoomWanted, this,
            [this](int steps) { setThumbnailSide(m_grid->thumbnailSide() + steps * kSideStep); });
    connect(rows, &PageListModel::ticksChanged, this, &PageViewer::updateStatus);
    connect(rows, &QAbstractItemModel::modelReset, this, &PageViewer::updateStatus);
    connect(rows, &QAbstractItemModel::rowsInserted, this, &PageViewer::updateStatus);
    applyColours();
    restoreSettings();
    updateStatus();
}

PageViewer::~PageViewer() = default;

void PageViewer::buildToolBar(QWidget* bar) {
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* sizeLabel = new QLabel(tr("Thumbnail &size:"), bar);
    m_size = new QSlider(Qt::Horizontal, bar);
    m_size->setRange(ThumbnailGrid::SmallestSide, ThumbnailGrid::LargestSide);
    m_size->setSingleStep(8);
    m_size->setPageStep(kSideStep * 2);
    m_size->setFixedWidth(160);
    m_size->setAccessibleName(tr("Thumbnail size"));
    sizeLabel->setBuddy(m_size);
    connect(m_size, &QSlider::valueChanged, this, [this](int side) { setThumbnailSide(side); });
    row->addWidget(sizeLabel);
    row->addWidget(m_size);
    row->addStretch(1);

    m_showLarge = new QAction(tr("&Large Page"), this);
    m_showLarge->setCheckable(true);
    m_showLarge->setChecked(true);
    m_showLarge->setShortcut(QKeySequence(Qt::Key_F9));
    m_showLarge->setToolTip(tr("Shows the current page large beside the thumbnails (F9)"));
    connect(m_showLarge, &QAction::toggled, this, [this](bool on) {
        m_large->setVisible(on);
        if (on)
            m_large->showPage(currentPage());
    });
    addAction(m_showLarge);
    auto* largeButton = new QToolButton(bar);
    largeButton->setDefaultAction(m_showLarge);
    largeButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addWidget(largeButton);

    buildZoomMenu();
    m_zoomButton = new QToolButton(bar);
    m_zoomButton->setText(tr("&Zoom"));
    m_zoomButton->setMenu(m_zoomMenu);
    m_zoomButton->setPopupMode(QToolButton::InstantPopup);
    m_zoomButton->setAccessibleName(tr("Zoom of the large page"));
    row->addWidget(m_zoomButton);
}

void PageViewer::buildZoomMenu() {
    m_zoomMenu = new QMenu(this);
    auto* group = new QActionGroup(this);
    // Entries made here share an exclusive group, so ticking one unticks the others. act hangs on
    // triggered, so a tick set by code, as for Fit Page below, changes the mark without calling
    // the large page.
    const auto add = [&](const QString& text, const std::function<void()>& act) {
        QAction* action = m_zoomMenu->addAction(text);
        action->setCheckable(true);
        group->addAction(action);
        connect(action, &QAction::triggered, this, act);
        return action;
    };
    add(tr("Fit &Page"), [this] { m_large->setFit(LargePage::Fit::Page); })->setChecked(true);
    add(tr("Fit &Width"), [this] { m_large->setFit(LargePage::Fit::Width); });
    m_zoomMenu->addSeparator();
    for (int percent : {50, 75, 100, 150, 200, 300, 400})
        add(tr("%1 %").arg(percent), [this, percent] { m_large->setZoom(percent); });
    m_zoomMenu->addSeparator();
    // Ctrl++ and Ctrl+- zoom the large page while it is shown, else the
    // thumbnails.
    QAction* in = m_zoomMenu->addAction(tr("Zoom &In"));
    // On many keyboards plus is Shift and the equals key, so Ctrl+= lets the user zoom in without
    // Shift.
    in->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(in, &QAction::triggered, this, [this] {
        if (m_large->isVisible())
            m_large->zoomBy(1);
        else
            setThumbnailSide(m_grid->thumbnailSide() + kSideStep);
    });
    QAction* out = m_zoomMenu->addAction(tr("Zoom &Out"));
    out->setShortcut(QKeySequence::ZoomOut);
    connect(out, &QAction::triggered, this, [this] {
        if (m_large->isVisible())
            m_large->zoomBy(-1);
        else
            setThumbnailSide(m_grid->thumbnailSide() - kSideStep);
    });
    addActions({in, out});
    // A zoom chosen by the keys or the wheel unticks the menu's fits.
    connect(m_large, &LargePage::fitChanged, this, [group, this] {
        if (m_large->fit() != LargePage::Fit::Zoom)
            return;
        // Built by the same tr() as the entries, so the match holds in a translation too. At 150
        // the entry for 150 is ticked; at 125 none matches, and the whole group, the fits
        // included, is left without a tick.
        const QString wanted = tr("%1 %").arg(m_large->zoom());
        for (QAction* action : group->actions())
            action->setChecked(action->text() == wanted);
        if (QAction* checked = group->checkedAction(); checked && checked->text() != wanted)
            checked->setChecked(false);
    });
}

void PageViewer::setDocument(const QString& path, const QString& password, int pageCount,
                             const PageLabels& labels) {
    m_pageCount = pageCount;
    setWindowTitle(tr("Pages - %1").arg(QFileInfo(path).fileName()));
    m_thumbnails->setDocument(path, password, pageCount);
    m_large->setDocument(path, password);
    m_grid->setPageLabels(labels);
    updateStatus();
}

void PageViewer::setRenderTimeout(int milliseconds) {
    m_thumbnails->setTimeout(milliseconds);
    m_large->setTimeout(milliseconds);
}

void PageViewer::setCurrentPage(int page) {
    if (page < 1 || page > m_rows->rowCount())
        return;
    const QModelIndex index = m_rows->index(page - 1, 0);
    // Picking another row runs the currentRowChanged handler before this goes on, so the page is
    // drawn and currentPageChanged emitted from there. When the row is current already no signal
    // comes, and the showPage below does the drawing.
    if (m_grid->currentIndex() != index)
        m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_grid->scrollTo(index);
    m_large->showPage(page);
}

int PageViewer::currentPage() const {
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void PageViewer::setThumbnailSide(int side) {
    // Without the clamp the slider would stop at its end while the grid took the larger side.
    // Going from 160 to 184, setValue calls this again with 184; that inner call sets the grid,
    // and the outer one then finds both at 184 and stops.
    side = std::clamp(side, int(ThumbnailGrid::SmallestSide), int(ThumbnailGrid::LargestSide));
    if (m_size->value() != side)
        m_size->setValue(side); // comes back here
    if (m_grid->thumbnailSide() != side)
        m_grid->setThumbnailSide(side);
}

void PageViewer::updateStatus() {
    const int pages = m_rows->rowCount();
    m_status->setText(tr("%1 of %n pages ticked", nullptr, pages).arg(m_rows->tickedCount()));
}

void PageViewer::applyColours() {
    using namespace colours;
    // The boxes of the thumbnails, with an edge that shows on either palette,
    // and the chosen pages' numbers readable on their highlight.
    QPalette grid = m_grid->palette();
    // Taken from the window's own palette, and the selection below from the application's, because
    // the grid's palette may already carry the colours of an earlier call. A change of theme is
    // thus worked out afresh.
    const QColor base = palette().color(QPalette::Base);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        grid.setColor(group, QPalette::Window, indicatorWindow(base));
    makeSelectionReadable(grid, QApplication::palette(m_grid));
    m_grid->setPalette(grid);
}

void PageViewer::changeEvent(QEvent* event) {
    // applyColours gives the new palette to the grid, not to this window, so it does not bring
    // another PaletteChange here.
    if (event->type() == QEvent::PaletteChange && m_grid)
        applyColours();
    QWidget::changeEvent(event);
}

void PageViewer::closeEvent(QCloseEvent* event) {
    saveSettings();
    // Nothing is drawn for a window no one sees.
    m_thumbnails->want({}, {});
    QWidget::closeEvent(event);
}

void PageViewer::saveSettings() const {
    QSettings kept = settings();
    kept.setValue(kGeometry, saveGeometry());
    kept.setValue(kSplitter, m_splitter->saveState());
    kept.setValue(kThumbnailSide, m_grid->thumbnailSide());
    kept.setValue(kLargeShown, m_showLarge->isChecked());
}

void PageViewer::restoreSettings() {
    const QSettings kept = settings();
    // With nothing kept the byte array is empty and restoreGeometry returns false, so a first
    // start takes the size below: 1280 by 780 on a free area of 1920 by 1040.
    if (!restoreGeometry(kept.value(kGeometry).toByteArray())) {
        // Beside the main window, two thirds of the screen.
        if (const QScreen* shown = screen()) {
            const QRect area = shown->availableGeometry();
            resize(area.width() * 2 / 3, area.height() * 3 / 4);
        } else {
            resize(900, 700);
        }
    }
    if (!m_splitter->restoreState(kept.value(kSplitter).toByteArray())) {
        // The thumbnails a little wider than the large page.
        const int width = std::max(this->width(), 2);
        m_splitter->setSizes({width * 11 / 20, width * 9 / 20});
    }
    // 160 serves the first start; a kept value out of range is clamped on the way in.
    setThumbnailSide(kept.value(kThumbnailSide, 160).toInt());
    m_size->setValue(m_grid->thumbnailSide());
    // toggled comes only on a change: a kept false hides the large page, a kept true leaves it as
    // built.
    m_showLarge->setChecked(kept.value(kLargeShown, true).toBool());
}
