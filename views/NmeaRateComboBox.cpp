#include "views/NmeaRateComboBox.h"

#include <QSignalBlocker>

NmeaRateComboBox::NmeaRateComboBox(const NmeaRateTable& table, QWidget* parent) : QComboBox(parent) {
    for (const NmeaRateTable::RateChoice& choice : table.Choices())
        addItem(QString::fromLatin1(choice.caption), int(choice.rate));
    setPlaceholderText(QStringLiteral("??"));
    connect(this, &QComboBox::activated, this,
            [this](int index) { emit RateChosen(OutputRate(itemData(index).toInt())); });
}

void NmeaRateComboBox::ShowRate(OutputRate rate) {
    // The view shows its rows again for each sentence; the rate seldom changes.
    if (currentIndex() >= 0 && itemData(currentIndex()).toInt() == int(rate)) return;
    // A rate the list does not offer stays "??" without a search through the list each time.
    if (currentIndex() < 0 && notOffered_ == rate) return;
    const QSignalBlocker blocker(this);
    const int index = findData(int(rate));
    setCurrentIndex(index);
    notOffered_ = index < 0 ? std::optional<OutputRate>(rate) : std::nullopt;
}

void NmeaRateComboBox::showPopup() {
    emit ListOpen(true);
    QComboBox::showPopup();
}

void NmeaRateComboBox::hidePopup() {
    QComboBox::hidePopup();
    emit ListOpen(false);
}
