#pragma once
// "Skyplot": the sky plot of the tracked and correction-service satellites, with a
// "Constellation" table that chooses which systems it draws.

#include "views/CMessageViewBase.h"

class CSkyPlotPaneSatelliteLocations;
class QTableWidget;
class SkyPlotSatelliteTable;

class CNewMessageViewSkyPlot : public CMessageViewBase {
    Q_OBJECT

  public:
    static constexpr int kLocationsPane = 7773;
    static constexpr int kConstellationPane = 7774;
    static constexpr const char* kRefreshRequest =
        "[OUTPUT]CHNLSTATUS1B,ONCE\r\n[OUTPUT]HRSATLIST1B,ONCE\r\n[OUTPUT]PVT1B,ONCE\r\n\r\n";

    // The services and the sky-plot table outlive the view.
    CNewMessageViewSkyPlot(const ReceiverWindowServices& services, ReceiverModel& model,
                           SkyPlotSatelliteTable& table, QWidget* owner);

    CSkyPlotPaneSatelliteLocations* Plot() const { return plot_; }
    QTableWidget* Constellation() const { return constellation_; }

  protected:
    void OnUpdate(const ReceiverUpdate& update) override;
    QWidget* OnPaneWindowRequest(int paneId) override;
    void OnPaneRefresh(int paneId) override;

  private:
    void FillConstellation();
    // The system flags from the "Display" boxes, handed to the plot.
    void ReadConstellationFilter();

    CSkyPlotPaneSatelliteLocations* plot_;
    QTableWidget* constellation_;
};
