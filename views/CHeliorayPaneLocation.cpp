#include "views/CHeliorayPaneLocation.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QTableWidget>
#include <utility>

namespace {

// The 13 x 13 status icons the table uses: grey, green, orange.
QIcon StatusIcon(CorrectionSatelliteTable::Icon icon) {
    static const QColor kColours[] = {QColor(0xA0, 0xA0, 0xA0), QColor(0x2E, 0xB8, 0x3C),
                                      QColor(0xF0, 0x8C, 0x10)};
    QPixmap pixmap(13, 13);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setBrush(kColours[icon]);
    painter.drawEllipse(QRectF(1.5, 1.5, 10, 10));
    return QIcon(pixmap);
}

QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

QTableWidgetItem* CheckCell(bool checked) {
    QTableWidgetItem* item = Cell(QString(), Qt::AlignHCenter);
    // Shown, not toggled by the user: the click handler sets it.
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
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
    exceptionReport_.Guard(63, [&] {
        table_->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Angle"),
                                           QStringLiteral("Longitude"), QStringLiteral("In-Use"),
                                           QStringLiteral("Select")});
        const int widths[] = {90, 90, 90, 90, 120};
        for (int c = 0; c < CorrectionSatelliteTable::kColumnCount; ++c) {
            table_->setColumnWidth(c, widths[c]);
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
    const uint32_t shown = model_.Update(list, statusSatelliteId);
    Populate();
    return shown;
}

void CHeliorayPaneLocation::OnTableClick(int row, int column) {
    exceptionReport_.Guard(63, [&] {
        const std::string command = model_.Click(row, column);
        if (!command.empty()) send_(command);
        Populate();
    });
}

void CHeliorayPaneLocation::Populate() {
    const auto& rows = model_.Rows();
    table_->setRowCount(int(rows.size()) + 1);
    const Qt::Alignment right = Qt::AlignRight;
    for (int r = 0; r < int(rows.size()); ++r) {
        const CorrectionSatelliteTable::Row& row = rows[size_t(r)];
        table_->setItem(r, CorrectionSatelliteTable::kColumnId, Cell(QString::fromStdString(row.id), right));
        table_->setItem(r, CorrectionSatelliteTable::kColumnAngle,
                        Cell(QString::fromStdString(row.angle), right));
        table_->setItem(r, CorrectionSatelliteTable::kColumnLongitude,
                        Cell(QString::fromStdString(row.longitude), right));
        QTableWidgetItem* inUse = Cell(QString(), Qt::AlignHCenter);
        inUse->setIcon(StatusIcon(row.inUse));
        inUse->setData(Qt::UserRole, int(row.inUse));
        table_->setItem(r, CorrectionSatelliteTable::kColumnInUse, inUse);
        table_->setItem(r, CorrectionSatelliteTable::kColumnSelect, CheckCell(row.selected));
    }
    const int autoRow = int(rows.size());
    table_->setItem(autoRow, CorrectionSatelliteTable::kColumnId, Cell(QStringLiteral("Auto"), right));
    for (int c = CorrectionSatelliteTable::kColumnAngle; c < CorrectionSatelliteTable::kColumnSelect; ++c)
        table_->setItem(autoRow, c, Cell(QString(), right));
    table_->setItem(autoRow, CorrectionSatelliteTable::kColumnSelect, CheckCell(model_.IsAutoSelected()));
}
