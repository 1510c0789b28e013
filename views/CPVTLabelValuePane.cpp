#include "views/CPVTLabelValuePane.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

// The status lamp after the navigation status values.
QPixmap StatusLamp() {
    QPixmap lamp(12, 12);
    lamp.fill(Qt::transparent);
    QPainter painter(&lamp);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x1E, 0x7B, 0x1E));
    painter.setBrush(QColor(0x3C, 0xC8, 0x3C));
    painter.drawEllipse(1, 1, 10, 10);
    return lamp;
}

}  // namespace

CPVTLabelValuePane::CPVTLabelValuePane(int fontPixels, QWidget* parent)
    : QWidget(parent), fontPixels_(fontPixels), grid_(new QGridLayout(this)), lamp_(StatusLamp()) {
    grid_->setContentsMargins(15, 10, 15, 5);
    grid_->setHorizontalSpacing(8);
    grid_->setVerticalSpacing(2);
    grid_->setColumnStretch(4, 1);
    grid_->setRowStretch(64, 1);
    setAutoFillBackground(true);
}

void CPVTLabelValuePane::SetGridSpacing(const QMargins& margins, int rowGap, int labelGap) {
    grid_->setContentsMargins(margins);
    grid_->setVerticalSpacing(rowGap);
    grid_->setHorizontalSpacing(labelGap);
}

QLabel* CPVTLabelValuePane::MakeLabel(bool isLabel) {
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(fontPixels_);
    label->setFont(font);
    label->setAlignment((isLabel ? labelAlignment_ : Qt::AlignLeft) | Qt::AlignVCenter);
    label->setStyleSheet(isLabel ? QStringLiteral("color: #666666;") : QStringLiteral("color: #333333;"));
    return label;
}

void CPVTLabelValuePane::BuildRows(size_t count) {
    for (const RowLabels& row : rows_) {
        for (QLabel* label : {row.label, row.value, row.mark, row.secondLabel, row.secondValue}) delete label;
    }
    rows_.clear();
    while (QLayoutItem* item = grid_->takeAt(0)) delete item;
    for (size_t r = 0; r < count; ++r) {
        RowLabels row{MakeLabel(true), MakeLabel(false), MakeLabel(false), MakeLabel(true), MakeLabel(false), {}, false};
        // A raised suffix is small.
        QFont small = row.mark->font();
        small.setPixelSize(9);
        row.mark->setFont(small);
        const int line = int(r);
        grid_->addWidget(row.label, line, 0);
        // The mark follows the value closely, whatever the column's width.
        auto* valueCell = new QHBoxLayout;
        valueCell->setSpacing(4);
        valueCell->addWidget(row.value);
        valueCell->addWidget(row.mark, 0, Qt::AlignTop);
        valueCell->addStretch(1);
        grid_->addLayout(valueCell, line, 1);
        grid_->addWidget(row.secondLabel, line, 2);
        grid_->addWidget(row.secondValue, line, 3);
        rows_.push_back(row);
    }
}

void CPVTLabelValuePane::SetRows(const std::vector<PvtPaneRow>& rows) {
    if (rows.size() != rows_.size()) BuildRows(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const PvtPaneRow& from = rows[r];
        RowLabels& to = rows_[r];
        const PvtPaneRow& was = to.shown;
        const bool all = !to.filled;
        if (all || from.label != was.label) to.label->setText(QString::fromUtf8(from.label));
        if (all || from.value != was.value || from.raisedSuffix != was.raisedSuffix || from.suffix != was.suffix)
            to.value->setText(QString::fromUtf8(from.value + (from.raisedSuffix ? "" : from.suffix)));
        if (all || from.statusLamp != was.statusLamp || from.raisedSuffix != was.raisedSuffix ||
            from.suffix != was.suffix) {
            // The lamp goes before a text takes its place: an empty text alone would leave it.
            to.mark->clear();
            if (from.statusLamp)
                to.mark->setPixmap(lamp_);
            else
                to.mark->setText(from.raisedSuffix ? QString::fromUtf8(from.suffix) : QString());
        }
        if (all || from.secondLabel != was.secondLabel) to.secondLabel->setText(QString::fromUtf8(from.secondLabel));
        if (all || from.secondValue != was.secondValue || from.secondSuffix != was.secondSuffix)
            to.secondValue->setText(QString::fromUtf8(from.secondValue + from.secondSuffix));
        to.shown = from;
        to.filled = true;
    }
}

QString CPVTLabelValuePane::RowText(int row) const {
    const RowLabels& labels = rows_.at(size_t(row));
    QString text = labels.label->text() + QLatin1Char(' ') + labels.value->text() + labels.mark->text();
    if (!labels.secondLabel->text().isEmpty()) {
        text += QStringLiteral(" | ") + labels.secondLabel->text() + QLatin1Char(' ') + labels.secondValue->text();
    }
    return text;
}

bool CPVTLabelValuePane::RowHasLamp(int row) const {
    return !rows_.at(size_t(row)).mark->pixmap().isNull();
}

QRect CPVTLabelValuePane::LabelRect(int row) const { return rows_.at(size_t(row)).label->geometry(); }

QRect CPVTLabelValuePane::ValueRect(int row) const { return rows_.at(size_t(row)).value->geometry(); }
