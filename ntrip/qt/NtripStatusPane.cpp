#include "ntrip/qt/NtripStatusPane.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include "ntrip/NtripStatusTexts.h"
#include "platform/Clock.h"
#include "platform/qt/DialogControl.h"
#include "widgets/ElidedLabel.h"

namespace {

// Rows the message table shows without scrolling: a caster's usual set fits.
constexpr int kVisibleMessageRows = 7;

QTableWidgetItem* ReadOnlyItem(const QString& text, Qt::Alignment alignment) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

}  // namespace

NtripStatusPane::NtripStatusPane(const Clock& clock, QWidget* parent)
    : QGroupBox(QStringLiteral("Status"), parent), clock_(clock) {
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    state_ = AddValue(*form, QStringLiteral("State:"), kState);
    // One line, cut at the pane's edge with the whole text as its tooltip: a wrapped one would
    // ask for height the dialog's own size does not count, and squeeze the rows above.
    lastError_ = AddValue(*form, QStringLiteral("Last error:"), kLastError,
                          new ElidedLabel(QString(), this, Qt::ElideRight));
    bytes_ = AddValue(*form, QStringLiteral("Received:"), kBytes);
    rate_ = AddValue(*form, QStringLiteral("Rate:"), kRate);
    age_ = AddValue(*form, QStringLiteral("Age of last data:"), kAge);
    brokenFrames_ = AddValue(*form, QStringLiteral("Broken frames:"), kBrokenFrames);
    basePosition_ = AddValue(*form, QStringLiteral("Base station:"), kBasePosition);
    baseDistance_ = AddValue(*form, QStringLiteral("Base distance:"), kBaseDistance);

    messages_ = NameControl(new QTableWidget(0, kMessageColumnCount, this), kMessages);
    messages_->setHorizontalHeaderLabels(
        {QStringLiteral("Message"), QStringLiteral("Name"), QStringLiteral("Count")});
    messages_->verticalHeader()->hide();
    messages_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    messages_->setSelectionMode(QAbstractItemView::NoSelection);
    messages_->setFocusPolicy(Qt::NoFocus);
    messages_->setWordWrap(false);
    QHeaderView* header = messages_->horizontalHeader();
    header->setSectionResizeMode(kMessageNumber, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kMessageName, QHeaderView::Stretch);
    header->setSectionResizeMode(kMessageCount, QHeaderView::ResizeToContents);
    messages_->verticalHeader()->setDefaultSectionSize(messages_->fontMetrics().height() + 4);
    const int rowHeight = messages_->verticalHeader()->defaultSectionSize();
    messages_->setMinimumHeight(header->sizeHint().height() + kVisibleMessageRows * rowHeight +
                                2 * messages_->frameWidth());
    messages_->setMinimumWidth(
        messages_->fontMetrics().horizontalAdvance(QStringLiteral("0000 GLONASS code-phase biases 0000000")) +
        40);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addWidget(messages_, 1);
    Show(status_);
}

QLabel* NtripStatusPane::AddValue(QFormLayout& form, const QString& label, int id, QLabel* made) {
    auto* value = NameControl(made != nullptr ? made : new QLabel(this), id);
    // The caster's and the system's words are shown as they are, never as markup.
    value->setTextFormat(Qt::PlainText);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form.addRow(label, value);
    return value;
}

void NtripStatusPane::Show(const NtripClientStatus& status) {
    status_ = status;
    state_->setText(QString::fromStdString(NtripStatusTexts::StateText(status)));
    lastError_->setText(QString::fromUtf8(status.lastError.data(), qsizetype(status.lastError.size())));
    lastError_->setToolTip(lastError_->text());
    QString received = QString::fromStdString(NtripStatusTexts::ByteCountText(status.bytesReceived));
    if (!status.rtcm3) received += QStringLiteral(" (passed through unframed)");
    bytes_->setText(received);
    rate_->setText(QString::fromStdString(NtripStatusTexts::RateText(status.bytesPerSecond)));
    brokenFrames_->setText(QString::number(status.brokenFrames));
    basePosition_->setText(status.basePosition
                               ? QString::fromStdString(NtripStatusTexts::PositionText(*status.basePosition))
                               : QString());
    baseDistance_->setText(status.baseDistanceM
                               ? QString::fromStdString(NtripStatusTexts::DistanceText(*status.baseDistanceM))
                               : QString());
    RefreshAge();
    ShowMessages();
}

void NtripStatusPane::RefreshAge() {
    // A stopped client's data ages no further.
    const int64_t nowMs = status_.stoppedMs.value_or(clock_.NowMs());
    age_->setText(QString::fromStdString(NtripStatusTexts::AgeText(status_.lastDataMs, nowMs)));
}

void NtripStatusPane::ShowMessages() {
    messages_->setRowCount(int(status_.messageCounts.size()));
    int row = 0;
    for (const auto& [number, count] : status_.messageCounts) {
        messages_->setItem(row, kMessageNumber, ReadOnlyItem(QString::number(number), Qt::AlignRight));
        messages_->setItem(
            row, kMessageName,
            ReadOnlyItem(QString::fromStdString(NtripStatusTexts::RtcmMessageName(number)), Qt::AlignLeft));
        messages_->setItem(row, kMessageCount, ReadOnlyItem(QString::number(count), Qt::AlignRight));
        ++row;
    }
}
