/*
 * Lays out one grey right-aligned label and one dark left-aligned value per firmware row in a
 * two-column grid, with a hidden error label spanning all the rows. The labels take their texts
 * once, from a default-constructed table. Show refreshes the values and shows either the rows or
 * the error text, depending on whether the shared report holds an error.
 */
#include "views/CReceiverOptionsPaneFirmwareInfo.h"

#include <QGridLayout>
#include <QLabel>

#include "widgets/RunTimeExceptionReport.h"

namespace {

// Plain text format keeps receiver-named versions from being read as markup. Every label is 10
// point, vertically centred and coloured by a style sheet.
QLabel* PlainLabel(const char* colour, Qt::Alignment alignment, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    QFont font = label->font();
    font.setPointSize(10);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    return label;
}

}  // namespace

CReceiverOptionsPaneFirmwareInfo::CReceiverOptionsPaneFirmwareInfo(const RunTimeExceptionReport& report,
                                                                   QWidget* parent)
    : QWidget(parent), report_(report), error_(PlainLabel("black", Qt::AlignHCenter, this)) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    setMinimumSize(160, 120);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(15, 10, 15, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    const FirmwareVersionTable empty;
    for (int r = 0; r < FirmwareVersionTable::kRowCount; ++r) {
        labels_[r] = PlainLabel("#666666", Qt::AlignRight, this);
        labels_[r]->setText(QString::fromLatin1(empty.Rows()[r].label));
        values_[r] = PlainLabel("#333333", Qt::AlignLeft, this);
        values_[r]->setMinimumWidth(300);
        grid->addWidget(labels_[r], r, 0);
        grid->addWidget(values_[r], r, 1);
    }
    // The error label overlaps the rows' cells; after Show, only the error label or the rows are
    // visible.
    grid->addWidget(error_, 0, 0, FirmwareVersionTable::kRowCount, 2);
    grid->setRowStretch(FirmwareVersionTable::kRowCount, 1);
    grid->setColumnStretch(2, 1);
    error_->hide();
}

void CReceiverOptionsPaneFirmwareInfo::Show(const FirmwareVersionTable& table) {
    const bool failed = report_.IsReported();
    error_->setVisible(failed);
    // The values and the error text are written even while hidden, so the next switch shows
    // current texts.
    error_->setText(QString::fromStdString(report_.GetErrorText()));
    for (int r = 0; r < FirmwareVersionTable::kRowCount; ++r) {
        labels_[r]->setVisible(!failed);
        values_[r]->setVisible(!failed);
        values_[r]->setText(QString::fromStdString(table.Rows()[r].version));
    }
}

// at() throws std::out_of_range for a row outside the table; LabelText below does the same.
QString CReceiverOptionsPaneFirmwareInfo::ValueText(int row) const { return values_.at(row)->text(); }

QString CReceiverOptionsPaneFirmwareInfo::LabelText(int row) const { return labels_.at(row)->text(); }
