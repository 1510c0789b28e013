#pragma once
// The "Satellite Locations" pane: the correction-satellite table with its "Select" column; a click
// there sends the satellite choice to the receiver.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "views/CorrectionSatelliteTable.h"
#include "widgets/RunTimeExceptionReport.h"

class CZephHRSATLIST1B;
class QTableWidget;

class CHeliorayPaneLocation : public QWidget {
    Q_OBJECT

  public:
    using Sender = std::function<void(const std::string& command)>;

    // send takes every command the pane makes.
    // The prompter shows the pane's first run-time exception; it outlives the pane.
    CHeliorayPaneLocation(Sender send, Prompter& prompter, QWidget* parent = nullptr);

    // Rebuilds the table; returns the satellite to show (0 for none).
    uint32_t UpdateSatelliteTable(const CZephHRSATLIST1B& list, uint32_t statusSatelliteId);
    // A click on a cell of the table.
    void OnTableClick(int row, int column);

    QTableWidget* Table() const { return table_; }
    const CorrectionSatelliteTable& Model() const { return model_; }

  private:
    void Populate();

    QTableWidget* table_;
    RunTimeExceptionReport exceptionReport_;
    CorrectionSatelliteTable model_;
    Sender send_;
};
