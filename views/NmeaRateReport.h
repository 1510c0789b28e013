#pragma once
// One table of the NMEA output-rate view on screen: sentence, rate list, paused box and the
// latest sentence, per row of an NmeaRateTable. It only shows the table and reports the user's
// choices; the view changes the table.

#include <QTableWidget>
#include <string>
#include <vector>

#include "views/NmeaRateTable.h"

class NmeaRateComboBox;

class NmeaRateReport : public QTableWidget {
    Q_OBJECT

  public:
    enum Column { kSentenceId = 0, kRate = 1, kPaused = 2, kContents = 3 };

    explicit NmeaRateReport(const NmeaRateTable& table, QWidget* parent = nullptr);

    // Shows the table's rates, paused boxes and contents again.
    void Populate();
    NmeaRateComboBox* RateList(int row) const { return rateLists_[size_t(row)]; }

  Q_SIGNALS:
    void RateChosen(int row, OutputRate rate);
    void PausedChanged(int row, bool paused);
    void Editing(bool editing);

  private:
    const NmeaRateTable& table_;
    std::vector<NmeaRateComboBox*> rateLists_;
    // Each row's contents as last shown.
    std::vector<std::string> shownContents_;
};
