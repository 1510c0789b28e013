#pragma once
// The raw-data panel: display mode, message filter with its remembered texts, pause and clear
// over a text box of the last 50 lines. The view hands it every packet. Lines reach the text box
// at most every kShowPeriodMs and only while the panel is visible: laying out and painting the
// box costs far more than making a line, and nobody reads a fast stream line by line; a hidden
// panel keeps its newest lines for when it is shown.

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <deque>

#include "flexio/CQZTFlexIOPacket.h"
#include "views/RawDataFilter.h"
#include "views/RawDataFormatter.h"

class CScrollEdit;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

class CConfigureViewDataDlg : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kMaxLines = 50;
    static constexpr int kShowPeriodMs = 100;
    static constexpr const char* kUnknownInput = "\r\n...Unknown Input Data String...\r\n";

    explicit CConfigureViewDataDlg(QWidget* parent = nullptr);

    // Filters and shows one packet; a failure shows the unknown-input line instead.
    void OnPacket(const CQZTFlexIOPacket& packet);

    CScrollEdit* TextBox() const { return text_; }
    QCheckBox* FilterCheck() const { return filterCheck_; }
    QComboBox* FilterCombo() const { return filterCombo_; }
    QPushButton* PauseButton() const { return pauseButton_; }
    QPushButton* ClearButton() const { return clearButton_; }
    QRadioButton* AsciiButton() const { return ascii_; }
    QRadioButton* HexButton() const { return hex_; }
    QRadioButton* NmeaButton() const { return nmea_; }
    bool IsDisplayRunning() const { return running_; }
    // Lines made but not yet in the text box.
    bool HasLinesToShow() const { return !pending_.empty(); }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Append(QString text);
    void QueueShow(int delayMs);
    void ShowPending();
    void OnPause();
    RawDataFormatter::Mode CurrentMode() const;
    void RememberFilters();

    QRadioButton* ascii_;
    QRadioButton* hex_;
    QRadioButton* nmea_;
    QCheckBox* filterCheck_;
    QComboBox* filterCombo_;
    QPushButton* pauseButton_;
    QPushButton* clearButton_;
    CScrollEdit* text_;
    RawDataFilter filter_;
    bool running_ = true;
    // Lines not in the text box yet, at most the ones it would still hold.
    std::deque<QString> pending_;
    bool showQueued_ = false;
    QElapsedTimer sinceShown_;
};
