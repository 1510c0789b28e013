/*
 * Keeps the list's headings, alignments and cell texts, with each row vector as long as the column
 * list, and answers the view's item and header queries from them. Colours are looked up in colors_
 * on every foreground or background query, so a colour change needs only a dataChanged over the
 * affected cells, which ColorsChanged works out. Each structural edit sits between the matching
 * begin and end calls, so attached views stay in step.
 */
#include "widgets/ListCtrlModel.h"

#include <QBrush>
#include <QColor>

#include "widgets/ColorRef.h"
#include "widgets/ListCtrlColumnRules.h"

namespace {

// QColor built from three channels is fully opaque, so no entry can make a cell see-through.
QBrush Brush(uint32_t color) {
    return QBrush(QColor(ColorRef::Red(color), ColorRef::Green(color), ColorRef::Blue(color)));
}

const QList<int> kColorRoles = {Qt::ForegroundRole, Qt::BackgroundRole};

}  // namespace

ListCtrlModel::ListCtrlModel(QObject* parent) : QAbstractTableModel(parent) {}

int ListCtrlModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ListCtrlModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ListCtrlModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() ||
        !ListCtrlColumnRules::IsCell(index.row(), index.column(), rowCount(), columnCount()))
        return QVariant();
    switch (role) {
        case Qt::DisplayRole:
            return rows_[index.row()][index.column()];
        case Qt::TextAlignmentRole:
            // The stored horizontal alignment is kept and the vertical part is always centred, so
            // e.g. AlignRight becomes AlignRight | AlignVCenter.
            return QVariant::fromValue(columns_[index.column()].alignment | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            return Brush(colors_.Resolve(index.row(), index.column()).text);
        case Qt::BackgroundRole:
            return Brush(colors_.Resolve(index.row(), index.column()).background);
        default:
            return QVariant();
    }
}

QVariant ListCtrlModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || !ListCtrlColumnRules::IsColumn(section, columnCount()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) return columns_[section].heading;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columns_[section].alignment | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags ListCtrlModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

int ListCtrlModel::InsertColumn(int column, const QString& heading, Qt::Alignment alignment) {
    if (column < 0) return -1;
    // A column past the end is clamped: with 3 columns, InsertColumn(7, ...) inserts at 3 and
    // returns 3.
    if (column > columnCount()) column = columnCount();
    beginInsertColumns(QModelIndex(), column, column);
    columns_.insert(column, Column{heading, alignment});
    // Each existing row gets an empty cell at the same index, keeping every row columnCount()
    // long, which the indexing in data() and SetText relies on.
    for (QVector<QString>& row : rows_) row.insert(column, QString());
    endInsertColumns();
    return column;
}

bool ListCtrlModel::RemoveColumn(int column) {
    if (!ListCtrlColumnRules::IsColumn(column, columnCount())) return false;
    beginRemoveColumns(QModelIndex(), column, column);
    columns_.removeAt(column);
    for (QVector<QString>& row : rows_) row.removeAt(column);
    endRemoveColumns();
    return true;
}

int ListCtrlModel::InsertRow(int row, const QString& text) {
    if (row < 0) return -1;
    if (row > rowCount()) row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    // The new row is sized to the current columns; with no columns it is empty and text is
    // dropped, though the row is still added.
    QVector<QString> cells(columnCount());
    if (!cells.isEmpty()) cells[0] = text;
    rows_.insert(row, cells);
    endInsertRows();
    return row;
}

bool ListCtrlModel::RemoveRow(int row) {
    if (row < 0 || row >= rowCount()) return false;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.removeAt(row);
    endRemoveRows();
    return true;
}

void ListCtrlModel::RemoveAllRows() {
    // An empty table returns without a reset, so views are not reset for nothing.
    if (rows_.isEmpty()) return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

bool ListCtrlModel::SetText(int row, int column, const QString& text) {
    if (!ListCtrlColumnRules::IsCell(row, column, rowCount(), columnCount())) return false;
    QString& cell = rows_[row][column];
    // Writing the same text returns true but emits nothing.
    if (cell == text) return true;
    cell = text;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
    return true;
}

QString ListCtrlModel::Text(int row, int column) const {
    if (!ListCtrlColumnRules::IsCell(row, column, rowCount(), columnCount())) return QString();
    return rows_[row][column];
}

void ListCtrlModel::SetCellColor(int row, int column, uint32_t textColor, uint32_t backgroundColor) {
    colors_.SetCellColor(row, column, textColor, backgroundColor);
    // The entry is stored even for a cell outside the table; ColorsChanged then repaints nothing,
    // and the entry applies once the table grows to that cell.
    ColorsChanged(row, column);
}

void ListCtrlModel::RemoveAllCellColors() {
    colors_.RemoveAll();
    ColorsChanged(ListCtrlCellColors::kWholeColumn, -1);
}

// Tells the view which cells to repaint: one cell, one column (row kWholeColumn), or all
// (column -1). Entries outside the current table are kept but repaint nothing.
void ListCtrlModel::ColorsChanged(int row, int column) {
    if (rowCount() == 0 || columnCount() == 0) return;
    int firstRow = 0, lastRow = rowCount() - 1, firstColumn = 0, lastColumn = columnCount() - 1;
    // A negative column keeps the whole-table range; e.g. RemoveAllCellColors on a 5 by 3 table
    // signals cells (0,0) to (4,2).
    if (column >= 0) {
        if (!ListCtrlColumnRules::IsColumn(column, columnCount())) return;
        firstColumn = lastColumn = column;
        // kWholeColumn keeps every row of that one column; any other negative row, or one past the
        // end, sends nothing.
        if (row != ListCtrlCellColors::kWholeColumn) {
            if (row < 0 || row >= rowCount()) return;
            firstRow = lastRow = row;
        }
    }
    emit dataChanged(index(firstRow, firstColumn), index(lastRow, lastColumn), kColorRoles);
}
