#pragma once
// The "Firmware Info" pane: one row per firmware component, a grey label and the version the
// receiver named, as plain text. Shows the view's error text instead once the view reported one.

#include <QWidget>
#include <array>

#include "views/FirmwareVersionTable.h"

class QLabel;
class RunTimeExceptionReport;

class CReceiverOptionsPaneFirmwareInfo : public QWidget {
    Q_OBJECT

  public:
    // The report must outlive the pane.
    CReceiverOptionsPaneFirmwareInfo(const RunTimeExceptionReport& report, QWidget* parent = nullptr);

    // Shows the table's rows, or the error text.
    void Show(const FirmwareVersionTable& table);
    QString ValueText(int row) const;
    QString LabelText(int row) const;

  private:
    const RunTimeExceptionReport& report_;
    std::array<QLabel*, FirmwareVersionTable::kRowCount> labels_{};
    std::array<QLabel*, FirmwareVersionTable::kRowCount> values_{};
    QLabel* error_;
};
