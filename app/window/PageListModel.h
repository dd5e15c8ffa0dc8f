#pragma once

#include <QAbstractTableModel>
#include <QItemSelection>
#include <QBitArray>
#include <QIcon>
#include <QString>

#include <utility>
#include <vector>

// The rows of the page list: row i (0-based) is page i + 1, made on demand
// from the page count, so a document of any length costs a bit per page (its
// tick) and nothing else. Column 0 shows the page number with the row's
// check box and icon, column 1 the document's file name. Each row carries
// its key as Qt::UserRole data: "|<page>" in column 0, "|" in column 1.
//
// The bulk changes (all, none, inverted, a set of pages) tell the views once,
// not once per row. Every view of the document's pages shares one model: a
// tick given in one shows in all.
class PageListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit PageListModel(QObject* parent = nullptr);

    // Rows from, to (0-based, inclusive).
    using RowSpan = std::pair<int, int>;

    // The column captions.
    void setHeaderLabels(const QString& page, const QString& documentName);

    // No rows; the next rows show fileName in their second column.
    void clear(const QString& fileName = QString());
    // Appends rows up to rows in all (nothing when there are as many), unticked.
    void listUpTo(int rows);

    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    // Every row in spans (clipped to the rows there are) ticked or unticked.
    void setTicked(const std::vector<RowSpan>& spans, bool ticked);
    void setAllTicked(bool ticked);
    void invertTicks();
    // The rows of pages (1-based; pages beyond the list are left out) ticked.
    void tickPages(const QList<int>& pages);
    // Whether any row in spans is unticked.
    bool anyUnticked(const std::vector<RowSpan>& spans) const;
    // The rows of selection, as ascending spans that do not touch (the
    // selection's own ranges, merged: a list of every selected row would
    // hold a whole long document's).
    static std::vector<RowSpan> spansOf(const QItemSelection& selection);
    // The ticks of every row (bit i: row i), and how many are set.
    const QBitArray& ticks() const { return m_ticks; }
    int tickedCount() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // The ticks of rows first to last (0-based) changed, by whatever view.
    void ticksChanged(int first, int last);

private:
    // Tells the views that the ticks of rows first to last changed.
    void tellTicks(int first, int last);

    int m_rows = 0;
    QBitArray m_ticks; // one bit per row
    QString m_fileName;
    QIcon m_icon;
    QString m_headers[2];
};
