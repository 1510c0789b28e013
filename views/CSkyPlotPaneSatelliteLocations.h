#pragma once
// The sky plot: rings for the horizon, 30 and 60 degrees, the north-south and east-west lines, and
// one numbered dot per satellite of the shared table in its class's colour, with a tooltip. It
// takes the tracked satellites, the correction satellites and the receiver's position from the
// packets its host hands it. Used by the sky-plot view and the dashboard.

#include <QRect>
#include <QSize>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/ReceiverUpdate.h"
#include "views/SkyPlotSatelliteTable.h"
#include "widgets/RunTimeExceptionReport.h"

class CSkyPlotPaneSatelliteLocations : public QWidget {
    Q_OBJECT

  public:
    struct Dot {
        SkyPlotSatellite satellite;
        QRect rect;  // in the pane

        bool operator==(const Dot&) const = default;
    };

    // The table, which the program's sky-plot panes share, and the prompter outlive the pane.
    CSkyPlotPaneSatelliteLocations(SkyPlotSatelliteTable& table, Prompter& prompter, QWidget* parent);

    // Takes a "[CHNLSTATUS1B]", "[PVT1B]" or "[HRSATLIST1B]" packet; others change nothing.
    void Update(const ReceiverUpdate& update);
    // Lays the plot out for the current size and table; repaints only when that moved a dot.
    void BuildMarkup();

    void SetShowGPS(bool show) { showGps_ = show; }
    void SetShowGLONASS(bool show) { showGlonass_ = show; }
    void SetShowSBAS(bool show) { showSbas_ = show; }
    void SetShowHelioray(bool show) { showCorrections_ = show; }

    const SkyPlotSatelliteTable& Table() const { return table_; }
    const std::vector<Dot>& Dots() const { return dots_; }
    // The plot's square in the pane.
    QRect PlotRect() const { return plot_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    bool Shows(SkyPlotClass kind) const;

    SkyPlotSatelliteTable& table_;
    RunTimeExceptionReport exceptionReport_;
    bool showGps_ = true;
    bool showGlonass_ = true;
    bool showSbas_ = true;
    bool showCorrections_ = true;
    bool positionKnown_ = false;
    double latitude_ = 0;
    double longitude_ = 0;
    QRect plot_;
    std::vector<Dot> dots_;
    // What the dots were laid out from: the table's version, the pane's size and the classes shown.
    struct LaidOut {
        uint64_t version = 0;
        QSize size;
        std::array<bool, 4> shown{};
        bool operator==(const LaidOut&) const = default;
    };
    std::optional<LaidOut> laidOut_;
};
