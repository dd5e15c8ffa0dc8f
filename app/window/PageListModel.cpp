/*
 * Serves a two-column table whose cells are computed on request from a row count and a bit array.
 * The row count and the array's size move together: clear() empties both and listUpTo() grows
 * both, inside the model's reset and insert notifications. A view's check box arrives through
 * setData(), other callers use the tick methods directly, and both write the bits first and then
 * announce the changed rows through tellTicks(). Rows are 0-based and pages 1-based, so
 * tickPages() and data() convert by one.
 */
#include "PageListModel.h"

#include <algorithm>

namespace {

const QString kKey = QStringLiteral("|");

} // namespace

PageListModel::PageListModel(QObject* parent)
    : QAbstractTableModel(parent), m_icon(QStringLiteral(":/icons/pagelift.svg")) {}

void PageListModel::setHeaderLabels(const QString& page, const QString& documentName) {
    m_headers[0] = page;
    m_headers[1] = documentName;
    emit headerDataChanged(Qt::Horizontal, 0, 1);
}

void PageListModel::clear(const QString& fileName) {
    beginResetModel();
    m_rows = 0;
    m_ticks.clear();
    m_fileName = fileName;
    endResetModel();
}

void PageListModel::listUpTo(int rows) {
    // The list never shrinks here; only clear() drops rows. Growing from 100 to 150 announces rows
    // 100 to 149.
    if (rows <= m_rows)
        return;
    beginInsertRows(QModelIndex(), m_rows, rows - 1);
    m_ticks.resize(rows); // the new bits are clear
    m_rows = rows;
    endInsertRows();
}

bool PageListModel::isTicked(int row) const {
    return row >= 0 && row < m_rows && m_ticks.testBit(row);
}

void PageListModel::setTicked(int row, bool ticked) {
    // The range check must come before testBit(), which needs an index inside the array. An
    // unchanged tick emits nothing.
    if (row < 0 || row >= m_rows || m_ticks.testBit(row) == ticked)
        return;
    m_ticks.setBit(row, ticked);
    tellTicks(row, row);
}

void PageListModel::setTicked(const std::vector<RowSpan>& spans, bool ticked) {
    // These starting values leave first above last when no span survives clipping, so nothing is
    // announced.
    int first = m_rows;
    int last = -1;
    for (auto [from, to] : spans) {
        from = std::max(from, 0);
        to = std::min(to, m_rows - 1);
        if (from > to)
            continue;
        // The end given to fill() is exclusive, hence the + 1. With 10 rows, spans 2-4 and 8-12
        // fill rows 2 to 4 and 8 to 9, then rows 2 to 9 are announced as one range, untouched ones
        // included.
        m_ticks.fill(ticked, from, to + 1);
        first = std::min(first, from);
        last = std::max(last, to);
    }
    if (first <= last)
        tellTicks(first, last);
}

void PageListModel::setAllTicked(bool ticked) {
    if (m_rows == 0)
        return;
    m_ticks.fill(ticked, 0, m_rows);
    tellTicks(0, m_rows - 1);
}

void PageListModel::invertTicks() {
    if (m_rows == 0)
        return;
    m_ticks = ~m_ticks;
    tellTicks(0, m_rows - 1);
}

// Order and duplicates don't matter: with 10 rows, pages 3, 1 and 99 set rows 2 and 0, skip the
// last, and announce rows 0 to 2.
void PageListModel::tickPages(const QList<int>& pages) {
    int first = m_rows;
    int last = -1;
    for (int page : pages) {
        const int row = page - 1;
        if (row < 0 || row >= m_rows)
            continue;
        m_ticks.setBit(row);
        first = std::min(first, row);
        last = std::max(last, row);
    }
    if (first <= last)
        tellTicks(first, last);
}

// Stops at the first clear bit; spans that are empty or wholly outside the list give false.
bool PageListModel::anyUnticked(const std::vector<RowSpan>& spans) const {
    for (auto [from, to] : spans) {
        from = std::max(from, 0);
        to = std::min(to, m_rows - 1);
        for (int row = from; row <= to; ++row)
            if (!m_ticks.testBit(row))
                return true;
    }
    return false;
}

void PageListModel::tellTicks(int first, int last) {
    emit dataChanged(index(first, 0), index(last, 0), {Qt::CheckStateRole});
    emit ticksChanged(first, last);
}

std::vector<PageListModel::RowSpan> PageListModel::spansOf(const QItemSelection& selection) {
    std::vector<RowSpan> spans;
    for (const QItemSelectionRange& range : selection)
        spans.emplace_back(range.top(), range.bottom());
    // Sorting by first row lets one pass compare each span with the last merged one. Ranges 5-7,
    // 1-2, 3-3 and 6-9 become 1-3 and 5-9: the + 1 joins neighbours, and the max keeps a longer
    // span's end when the next lies inside it.
    std::sort(spans.begin(), spans.end());
    std::vector<RowSpan> merged;
    for (const RowSpan& span : spans) {
        if (!merged.empty() && span.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    return merged;
}

int PageListModel::tickedCount() const {
    return int(m_ticks.count(true));
}

int PageListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_rows;
}

int PageListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant PageListModel::data(const QModelIndex& index, int role) const {
    // Rejects indexes of another model or beyond the current rows, so the testBit() calls below
    // stay within the array.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const int page = index.row() + 1;
    if (index.column() == 1) {
        switch (role) {
        case Qt::DisplayRole:
            return m_fileName;
        case Qt::UserRole:
            return kKey;
        default:
            return QVariant();
        }
    }
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(page);
    case Qt::UserRole:
        return kKey + QString::number(page);
    case Qt::DecorationRole:
        return m_icon;
    case Qt::CheckStateRole:
        return m_ticks.testBit(index.row()) ? Qt::Checked : Qt::Unchecked;
    case Qt::AccessibleTextRole:
        // What a screen reader says of the row: the number and its box.
        return m_ticks.testBit(index.row()) ? tr("Page %1, ticked").arg(page)
                                            : tr("Page %1, not ticked").arg(page);
    default:
        return QVariant();
    }
}

bool PageListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || index.column() != 0 ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Any state but Checked, a partial one included, clears the tick.
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags PageListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant PageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1)
        return QVariant();
    return m_headers[section];
}
