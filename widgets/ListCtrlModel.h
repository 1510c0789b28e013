#pragma once
// The table behind CListCtrlEx: column headings and alignments, the cells' texts, and the colour
// entries, answered through the item roles at the time the view asks, so a colour entry colours
// whatever row or column now has its index.

#include <QAbstractTableModel>
#include <QString>
#include <QVector>
#include <cstdint>

#include "widgets/ListCtrlCellColors.h"

class ListCtrlModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit ListCtrlModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Inserts before column (appends when column is past the end); the new index, -1 when negative.
    int InsertColumn(int column, const QString& heading, Qt::Alignment alignment);
    bool RemoveColumn(int column);
    // Inserts a row with text in column 0 before row (appends when past the end); the new index,
    // -1 when row is negative.
    int InsertRow(int row, const QString& text);
    bool RemoveRow(int row);
    void RemoveAllRows();
    bool SetText(int row, int column, const QString& text);
    // Empty outside the table.
    QString Text(int row, int column) const;

    void SetCellColor(int row, int column, uint32_t textColor, uint32_t backgroundColor);
    void RemoveAllCellColors();
    const ListCtrlCellColors& CellColors() const { return colors_; }

  private:
    struct Column {
        QString heading;
        Qt::Alignment alignment;
    };

    void ColorsChanged(int row, int column);

    QVector<Column> columns_;
    QVector<QVector<QString>> rows_;
    ListCtrlCellColors colors_;
};
