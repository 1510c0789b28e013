#pragma once
// "PVT": position, velocity and time from "[PVT1B]" and "[PVT2B]" frames in six panes, the
// solution scatter plot, and the receiver's replies about process rates, antenna offsets, the
// correction engine's mode and correction age limits, which each pane's Refresh asks for. The
// correction kind and age limit go to the main frame's information panel.

#include <QSize>
#include <QString>

#include "views/CMessageViewBase.h"
#include "views/PvtViewModel.h"

class CPVTLabelValuePane;
class CPVTPaneAntenna;
class CPVTPaneErrorEstimate;
class CPVTPaneNavigationStatus;
class CPVTPanePVT;
class CPVTPaneSolidEarth;
class CPVTPaneVelocity;
class CSolutionPlotPaneSatelliteLocations;
class CZephPVT1B;
class InfoPanelTexts;
class QMenu;

class CNewMessageViewPvt1b : public CMessageViewBase {
    Q_OBJECT

  public:
    static constexpr int kPvtPane = 7740;
    static constexpr int kVelocityPane = 7741;
    static constexpr int kErrorEstimatePane = 7742;
    static constexpr int kSolutionPlotPane = 7743;
    static constexpr int kNavigationStatusPane = 7744;
    static constexpr int kAntennaPane = 7745;
    static constexpr int kSolidEarthPane = 7746;
    // The least size of the docked "PVT" pane.
    static constexpr QSize kPvtPaneTrackSize{210, 120};
    static constexpr const char* kRefreshRequest =
        "[OUTPUT]PVT1B,ONCE\r\n[PROCESSRATE]\r\n[RTKTIMEOUT]\r\n[PRDGPSTIMEOUT]\r\n[ANTENNAHEIGHT]\r\n"
        "[HELIORAYMODE]\r\n";

    // info: the information panel. It and the services outlive the view.
    CNewMessageViewPvt1b(const ReceiverWindowServices& services, ReceiverModel& model, InfoPanelTexts& info,
                         QWidget* owner);

    const PvtViewModel& Model() const { return model_; }
    CPVTLabelValuePane* Pane(int paneId) const;
    CSolutionPlotPaneSatelliteLocations* Plot() const { return plot_; }
    // Menu 160, the scatter plot's commands; its actions carry the command ids as data.
    QMenu* PlotMenu() const { return plotMenu_; }

  protected:
    void OnUpdate(const ReceiverUpdate& update) override;
    QWidget* OnPaneWindowRequest(int paneId) override;
    void OnPaneRefresh(int paneId) override;
    void OnPaneContextMenu(int paneId, const QPoint& screenPoint) override;

  private:
    // Null: a position frame that did not decode.
    void OnPositionFrame(const CZephPVT1B* pvt);
    void ShowPanes();
    // For the information panel: the correction kind after every position frame, the age limit
    // after an accepted time-out reply.
    void ReportCorrections();
    void ReportAgeLimit();
    void BuildPlotMenu();

    InfoPanelTexts& info_;
    PvtViewModel model_;
    CPVTPaneNavigationStatus* navigationStatus_;
    CPVTPanePVT* position_;
    CPVTPaneVelocity* velocity_;
    CPVTPaneErrorEstimate* errorEstimate_;
    CPVTPaneAntenna* antenna_;
    CPVTPaneSolidEarth* solidEarth_;
    CSolutionPlotPaneSatelliteLocations* plot_;
    QMenu* plotMenu_;
};
