#pragma once
// The raw-data panel: display mode, message filter with its remembered texts, pause and clear
// over a text box of the last 50 lines. The view hands it every packet; the box queues the lines
// and shows them a few at a time while it is on screen, a hidden panel's newest when it is shown.

#include <QString>
#include <QWidget>

#include "model/ReceiverUpdate.h"
#include "views/RawDataFilter.h"
#include "views/RawDataFormatter.h"

class LiveLogView;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

class CConfigureViewDataDlg : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kMaxLines = 50;
    static constexpr const char* kUnknownInput = "\r\n...Unknown Input Data String...\r\n";

    explicit CConfigureViewDataDlg(QWidget* parent = nullptr);

    // Filters and shows one packet; a failure shows the unknown-input line instead.
    void OnPacket(const ReceiverUpdate& packet);

    LiveLogView* TextBox() const { return text_; }
    QCheckBox* FilterCheck() const { return filterCheck_; }
    QComboBox* FilterCombo() const { return filterCombo_; }
    QPushButton* PauseButton() const { return pauseButton_; }
    QPushButton* ClearButton() const { return clearButton_; }
    QRadioButton* AsciiButton() const { return ascii_; }
    QRadioButton* HexButton() const { return hex_; }
    QRadioButton* NmeaButton() const { return nmea_; }
    bool IsDisplayRunning() const { return running_; }
    // Lines made but not yet in the text box.
    bool HasLinesToShow() const;

  private:
    void Append(const QString& text);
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
    LiveLogView* text_;
    RawDataFilter filter_;
    bool running_ = true;
};
