/*
 * Puts a QTableView over a ListCtrlModel that it creates with itself as parent, turning
 * list-control calls on columns, rows, cell text and colours into model calls, while widths and
 * resize modes go to the horizontal header. Column and cell checks go through ListCtrlColumnRules,
 * so for an index outside the table most calls change nothing and return false or 0.
 * FormatItemText and ClearStaleCells share tracker_: each pass must open with BeginCellUpdate so
 * that the cells FormatItemText writes in it are told apart from those of the pass before.
 */
#include "widgets/CListCtrlEx.h"

#include <QHeaderView>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "widgets/ListCtrlColumnRules.h"
#include "widgets/ListCtrlModel.h"

namespace {

// Only the low two bits choose the alignment, so higher bits are ignored and the unused value 3
// falls back to left, as 0 does; format 6 (binary 110) gives 2, centre.
Qt::Alignment AlignmentOf(int format) {
    switch (format & 3) {
        case CListCtrlEx::kFormatRight:
            return Qt::AlignRight;
        case CListCtrlEx::kFormatCenter:
            return Qt::AlignHCenter;
        default:
            return Qt::AlignLeft;
    }
}

// Formats in two passes: vsnprintf on a copy only measures, because a va_list can be read once,
// then a buffer one byte longer takes the text and its terminating NUL, which the returned string
// leaves out. An empty result or an encoding error (a negative length) gives an empty string.
std::string FormatPrintf(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return std::string();
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

}  // namespace

CListCtrlEx::CListCtrlEx(QWidget* parent) : QTableView(parent), model_(new ListCtrlModel(this)) {
    setModel(model_);
    // A report list: whole rows selected, no row headers, nothing edited in place.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

CListCtrlEx::~CListCtrlEx() = default;

int CListCtrlEx::InsertColumn(int column, const QString& heading, int format, int width) {
    const int inserted = model_->InsertColumn(column, heading, AlignmentOf(format));
    // A failed insert (-1) resizes nothing, and a negative width keeps the header's default size.
    if (inserted >= 0 && width >= 0) horizontalHeader()->resizeSection(inserted, width);
    return inserted;
}

bool CListCtrlEx::DeleteColumn(int column) { return model_->RemoveColumn(column); }

int CListCtrlEx::GetColumnCount() const { return model_->columnCount(); }

int CListCtrlEx::InsertItem(int row, const QString& text) { return model_->InsertRow(row, text); }

bool CListCtrlEx::DeleteItem(int row) { return model_->RemoveRow(row); }

bool CListCtrlEx::DeleteAllItems() {
    model_->RemoveAllRows();
    return true;
}

int CListCtrlEx::GetItemCount() const { return model_->rowCount(); }

bool CListCtrlEx::SetItemText(int row, int column, const QString& text) {
    return model_->SetText(row, column, text);
}

QString CListCtrlEx::GetItemText(int row, int column) const { return model_->Text(row, column); }

// Widths of 0 and up are taken as they are; any negative value other than the two auto-size codes
// returns false and changes nothing.
bool CListCtrlEx::SetColumnWidth(int column, int width) {
    if (!ListCtrlColumnRules::IsColumn(column, GetColumnCount())) return false;
    if (width >= 0) {
        horizontalHeader()->resizeSection(column, width);
    } else if (width == kAutoSize) {
        horizontalHeader()->resizeSection(column, sizeHintForColumn(column));
    } else if (width == kAutoSizeUseHeader) {
        resizeColumnToContents(column);
    } else {
        return false;
    }
    return true;
}

int CListCtrlEx::GetColumnWidth(int column) const {
    if (!ListCtrlColumnRules::IsColumn(column, GetColumnCount())) return 0;
    return horizontalHeader()->sectionSize(column);
}

int CListCtrlEx::GetFittingWidth(int column) const {
    if (!ListCtrlColumnRules::IsColumn(column, GetColumnCount())) return 0;
    // The larger of the two hints: a heading that needs 80 pixels over cells that need 50 gives
    // 80.
    return std::max(horizontalHeader()->sectionSizeHint(column), sizeHintForColumn(column));
}

void CListCtrlEx::SetCellColor(int row, int column, uint32_t textColor, uint32_t backgroundColor) {
    model_->SetCellColor(row, column, textColor, backgroundColor);
}

void CListCtrlEx::SetColumnColor(int column, uint32_t textColor, uint32_t backgroundColor) {
    // kWholeColumn stands in the row's place, so the colours cover every row of the column rather
    // than one cell.
    model_->SetCellColor(ListCtrlCellColors::kWholeColumn, column, textColor, backgroundColor);
}

void CListCtrlEx::RemoveAllCellColors() { model_->RemoveAllCellColors(); }

const ListCtrlCellColors& CListCtrlEx::CellColors() const { return model_->CellColors(); }

void CListCtrlEx::FormatItemText(int row, int column, const char* format, ...) {
    // The check comes before formatting, so for a cell outside the table the arguments are never
    // read.
    if (!ListCtrlColumnRules::IsCell(row, column, GetItemCount(), GetColumnCount())) return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatPrintf(format, args);
    va_end(args);
    // Each byte becomes one character, so bytes above 127 keep their Latin-1 value instead of
    // being decoded as UTF-8.
    model_->SetText(row, column, QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    // SetItemText records nothing, so ClearStaleCells never empties a cell that only SetItemText
    // filled.
    tracker_.Record(row, column);
}

void CListCtrlEx::BeginCellUpdate() { tracker_.BeginPass(); }

int CListCtrlEx::ClearStaleCells() {
    // Rows deleted since the previous pass are skipped: SetItemText ignores cells outside the table.
    for (const ListCtrlCellTracker::Cell& cell : tracker_.StaleCells())
        SetItemText(cell.row, cell.column, QString());
    // The count is the previous pass's size, not the number emptied: a previous pass of 10 cells
    // and a current one that wrote 8 of them again clears 2 and returns 10.
    return static_cast<int>(tracker_.Previous().size());
}

void CListCtrlEx::FreezeAllColumns() { SetColumnsResizable(false); }

void CListCtrlEx::ThawAllColumns() { SetColumnsResizable(true); }

bool CListCtrlEx::IsColumnFrozen(int column) const {
    if (!ListCtrlColumnRules::IsColumn(column, GetColumnCount())) return false;
    return horizontalHeader()->sectionResizeMode(column) == QHeaderView::Fixed;
}

void CListCtrlEx::SetColumnsResizable(bool resizable) {
    // Fixed is the mode IsColumnFrozen tests for.
    const QHeaderView::ResizeMode mode = resizable ? QHeaderView::Interactive : QHeaderView::Fixed;
    for (int column = 0; column < GetColumnCount(); ++column)
        horizontalHeader()->setSectionResizeMode(column, mode);
}

void CListCtrlEx::HideColumn(int column) {
    // The width goes to the header directly, so a frozen column can still be hidden.
    if (const auto width = ListCtrlColumnRules::HideWidth(column, GetColumnCount(), GetColumnWidth(column)))
        horizontalHeader()->resizeSection(column, *width);
}

void CListCtrlEx::ShowColumn(int column, int width) {
    if (const auto shown =
            ListCtrlColumnRules::ShowWidth(column, GetColumnCount(), GetColumnWidth(column), width))
        SetColumnWidth(column, *shown);
}
