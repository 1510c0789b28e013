#pragma once
// The rate list of one row of the NMEA output-rate view: the table's rate captions, "??" for a
// rate it does not offer, and a signal while its list is open.

#include <QComboBox>
#include <optional>

#include "views/NmeaRateTable.h"

class NmeaRateComboBox : public QComboBox {
    Q_OBJECT

  public:
    NmeaRateComboBox(const NmeaRateTable& table, QWidget* parent = nullptr);

    // Shows the rate without raising a choice.
    void ShowRate(OutputRate rate);
    QString RateText() const { return currentIndex() < 0 ? placeholderText() : currentText(); }

    void showPopup() override;
    void hidePopup() override;

  Q_SIGNALS:
    void ListOpen(bool open);
    void RateChosen(OutputRate rate);

  private:
    // The rate the list shows as ShowRate left it, until the user chooses another.
    std::optional<OutputRate> shown_;
};
