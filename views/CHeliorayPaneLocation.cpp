/*
 * Shows the correction satellites from the CorrectionSatelliteTable model in a QTableWidget, one
 * row per satellite plus a trailing "Auto" row. A new list goes through model_.Update and a click
 * through model_.Click, whose command goes to send_. Both paths then call Populate, which rewrites
 * only the cells whose text, check, icon or alignment differ from the model. Table setup and click
 * handling run inside the exception guard with code 63.
 */
#include "views/CHeliorayPaneLocation.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QTableWidget>
#include <array>
#include <utility>
#include <vector>

namespace {

// The 13 x 13 status icons the table uses: grey, green, orange; drawn once.
const QIcon& InUseIcon(CorrectionSatelliteTable::Icon icon) {
    // The lambda runs on the first call only, as a function-local static. The entries follow the
    // Icon enum's order, so an icon's numeric value must lie in 0 to 2.
    static const std::array<QIcon, 3> kIcons = [] {
        static const QColor kColours[] = {QColor(0xA0, 0xA0, 0xA0), QColor(0x2E, 0xB8, 0x3C),
                                          QColor(0xF0, 0x8C, 0x10)};
        std::array<QIcon, 3> icons;
        for (size_t i = 0; i < icons.size(); ++i) {
            QPixmap pixmap(13, 13);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QColor(0x60, 0x60, 0x60));
            painter.setBrush(kColours[i]);
            painter.drawEllipse(QRectF(1.5, 1.5, 10, 10));
            // Painting is ended before the pixmap becomes an icon.
            painter.end();
            icons[i] = QIcon(pixmap);
        }
        return icons;
    }();
    return kIcons[size_t(icon)];
}

// The cell at row and column, made when the row is new, aligned as its row now needs.
QTableWidgetItem* CellAt(QTableWidget& table, int row, int column, Qt::Alignment alignment) {
    const Qt::Alignment aligned = alignment | Qt::AlignVCenter;
    QTableWidgetItem* item = table.item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        // Only ItemIsEnabled is set, so the user cannot select, edit or toggle the cell.
        item->setFlags(Qt::ItemIsEnabled);
        item->setTextAlignment(aligned);
        table.setItem(row, column, item);
    } else if (qvariant_cast<Qt::Alignment>(item->data(Qt::TextAlignmentRole)) != aligned) {
        item->setTextAlignment(aligned);
    }
    return item;
}

// Each setter leaves an unchanged cell alone, so an unchanged list repaints nothing.
void ShowText(QTableWidget& table, int row, int column, const QString& text) {
    QTableWidgetItem* item = CellAt(table, row, column, Qt::AlignRight);
    if (item->text() != text) item->setText(text);
}

void ShowCheck(QTableWidget& table, int row, int column, bool checked) {
    // Shown, not toggled by the user: the click handler sets it.
    QTableWidgetItem* item = CellAt(table, row, column, Qt::AlignHCenter);
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    // A cell with no check state yet gets one even when it is unchecked, so the check box appears
    // at all.
    if (item->data(Qt::CheckStateRole).isNull() || item->checkState() != state) item->setCheckState(state);
}

void ShowStatus(QTableWidget& table, int row, int column, CorrectionSatelliteTable::Icon icon) {
    QTableWidgetItem* item = CellAt(table, row, column, Qt::AlignHCenter);
    // The shown icon's enum value is kept in UserRole, so a cell can be compared without comparing
    // QIcon objects.
    const QVariant shown = item->data(Qt::UserRole);
    if (shown.isValid() && shown.toInt() == int(icon)) return;
    item->setIcon(InUseIcon(icon));
    item->setData(Qt::UserRole, int(icon));
}

// The "Auto" row has no status: a cell that held one loses it.
void ShowNoStatus(QTableWidget& table, int row, int column) {
    QTableWidgetItem* item = CellAt(table, row, column, Qt::AlignRight);
    // An invalid UserRole means no icon is shown, so there is nothing to clear.
    if (!item->data(Qt::UserRole).isValid()) return;
    item->setIcon(QIcon());
    item->setData(Qt::UserRole, QVariant());
}

}  // namespace

CHeliorayPaneLocation::CHeliorayPaneLocation(Sender send, Prompter& prompter, QWidget* parent)
    : QWidget(parent),
      table_(new QTableWidget(0, CorrectionSatelliteTable::kColumnCount, this)),
      exceptionReport_(prompter),
      send_(std::move(send)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 3, 10, 10);
    layout->addWidget(table_);
    // Setup is guarded so an exception while building the table is reported through the prompter
    // instead of escaping the constructor.
    exceptionReport_.Guard(63, [&] {
        table_->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Angle"),
                                           QStringLiteral("Longitude"), QStringLiteral("In-Use"),
                                           QStringLiteral("Select")});
        const int widths[] = {90, 90, 90, 90, 120};
        for (int c = 0; c < CorrectionSatelliteTable::kColumnCount; ++c) {
            table_->setColumnWidth(c, widths[c]);
            // Columns before In-Use hold text and get right-aligned headers; In-Use and Select are
            // centred.
            const bool text = c < CorrectionSatelliteTable::kColumnInUse;
            table_->horizontalHeaderItem(c)->setTextAlignment(text ? Qt::AlignRight | Qt::AlignVCenter
                                                                   : Qt::AlignCenter);
        }
        table_->horizontalHeader()->setStretchLastSection(true);
        // Every column in sight.
        int total = 2 * table_->frameWidth();
        for (int width : widths) total += width;
        table_->setMinimumWidth(total);
        table_->verticalHeader()->hide();
        table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table_->setSelectionMode(QAbstractItemView::NoSelection);
        table_->setAlternatingRowColors(true);
        QPalette colours = table_->palette();
        // The base colour uses the pane's button colour, with a light grey for alternate rows.
        colours.setColor(QPalette::Base, palette().color(QPalette::Button));
        colours.setColor(QPalette::AlternateBase, QColor(0xDF, 0xDF, 0xDF));
        table_->setPalette(colours);
        table_->setIconSize(QSize(13, 13));
        Populate();
    });
    connect(table_, &QTableWidget::cellClicked, this, &CHeliorayPaneLocation::OnTableClick);
}

uint32_t CHeliorayPaneLocation::UpdateSatelliteTable(const CZephHRSATLIST1B& list,
                                                     uint32_t statusSatelliteId) {
    // The same list again changes no cell.
    const uint32_t shown = model_.Update(list, statusSatelliteId);
    // Populate runs only when the model reports a change.
    if (model_.Changed()) Populate();
    return shown;
}

void CHeliorayPaneLocation::OnTableClick(int row, int column) {
    exceptionReport_.Guard(63, [&] {
        // An empty command sends nothing, but the table is still repopulated from the model.
        const std::string command = model_.Click(row, column);
        if (!command.empty()) send_(command);
        Populate();
    });
}

void CHeliorayPaneLocation::Populate() {
    // Updated in place: rows come and go only with the satellites, and only changed cells change.
    const auto& rows = model_.Rows();
    QTableWidget& table = *table_;
    // One row per satellite plus "Auto": with 3 satellites there are 4 rows and "Auto" is at index
    // 3. Resizing adds or drops rows at the end only.
    if (table.rowCount() != int(rows.size()) + 1) table.setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < int(rows.size()); ++r) {
        const CorrectionSatelliteTable::Row& row = rows[size_t(r)];
        ShowText(table, r, CorrectionSatelliteTable::kColumnId, QString::fromStdString(row.id));
        ShowText(table, r, CorrectionSatelliteTable::kColumnAngle, QString::fromStdString(row.angle));
        ShowText(table, r, CorrectionSatelliteTable::kColumnLongitude, QString::fromStdString(row.longitude));
        ShowStatus(table, r, CorrectionSatelliteTable::kColumnInUse, row.inUse);
        ShowCheck(table, r, CorrectionSatelliteTable::kColumnSelect, row.selected);
    }
    const int autoRow = int(rows.size());
    ShowText(table, autoRow, CorrectionSatelliteTable::kColumnId, QStringLiteral("Auto"));
    ShowText(table, autoRow, CorrectionSatelliteTable::kColumnAngle, QString());
    ShowText(table, autoRow, CorrectionSatelliteTable::kColumnLongitude, QString());
    // Clears any status icon that a satellite row left at this index when the list changed length.
    ShowNoStatus(table, autoRow, CorrectionSatelliteTable::kColumnInUse);
    ShowCheck(table, autoRow, CorrectionSatelliteTable::kColumnSelect, model_.IsAutoSelected());
}
