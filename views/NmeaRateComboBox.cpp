#include "views/NmeaRateComboBox.h"

#include <QSignalBlocker>

NmeaRateComboBox::NmeaRateComboBox(const NmeaRateTable& table, QWidget* parent) : QComboBox(parent) {
    for (const NmeaRateTable::RateChoice& choice : table.Choices())
        addItem(QString::fromLatin1(choice.caption), int(choice.rate));
    setPlaceholderText(QStringLiteral("??"));
    connect(this, &QComboBox::activated, this,
            [this](int index) { emit RateChosen(OutputRate(itemData(index).toInt())); });
    // The user's choice puts another item up: what was shown is no longer known.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { shown_.reset(); });
}

void NmeaRateComboBox::ShowRate(OutputRate rate) {
    // The view shows its rows again for each sentence; the rate seldom changes.
    if (shown_ == rate) return;
    const QSignalBlocker blocker(this);
    if (currentIndex() < 0 || itemData(currentIndex()).toInt() != int(rate)) setCurrentIndex(findData(int(rate)));
    shown_ = rate;
}

void NmeaRateComboBox::showPopup() {
    emit ListOpen(true);
    QComboBox::showPopup();
}

void NmeaRateComboBox::hidePopup() {
    QComboBox::hidePopup();
    emit ListOpen(false);
}
