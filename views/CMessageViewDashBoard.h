#pragma once
// "Dashboard": the receiver's state at a glance. Panes for the position summary, the speed and
// heading gauges, the correction service's coverage map, the sky plot and the receiver's alerts;
// it also feeds the main frame's information panel and battery panes. It keeps its subscriptions
// while another tab is in front.

#include <QPointer>
#include <string>

#include "views/CMessageViewBase.h"
#include "views/CoverageMapFollower.h"
#include "views/DashboardAlertList.h"

class CListCtrlEx;
class CZephECHODGPSB;
class CZephHRSTATUS1B;
class CZephPVT1B;
class CZephRTKRADIOSTATUS1B;
class CPaneVelocity;
class CPanePVT1B;
class CPVTPaneHeliorayImage;
class CSkyPlotPaneSatelliteLocations;
class InfoPanelTexts;
class QMenu;
class SkyPlotSatelliteTable;
class StatusPanes;
class ViewNavigator;

class CMessageViewDashBoard : public CMessageViewBase, public CoverageMapFollower {
    Q_OBJECT

  public:
    static constexpr int kViewFlags = 5;
    static constexpr int kAlertListId = 1015;
    // Panes.
    static constexpr int kPvtPane = 7630;
    static constexpr int kAlertsPane = 7732;
    static constexpr int kVelocityPane = 7733;
    static constexpr int kHeliorayPane = 7735;
    static constexpr int kSkyplotPane = 7736;
    // Commands of the pane and list menus.
    static constexpr int kCommandToPvt = 32857;
    static constexpr int kCommandToHelioray = 32862;
    static constexpr int kCommandToChannelStatus = 32885;
    static constexpr int kCommandClear = 32810;
    static constexpr const char* kRefreshRequest =
        "[OUTPUT]PVT1B,ONCE\r\n[RTKMODE]\r\n[OUTPUT]ECHODGPSB,ONCE\r\n[OUTPUT]CHNLSTATUS1B,ONCE\r\n"
        "[OUTPUT]HRSTATUS1B,ONCE\r\n[OUTPUT]HRSATLIST1B,ONCE\r\n[BATSTAT]\r\n";

    // skyPlotTable: the program's sky-plot satellites; views: where the pane menus lead;
    // statusPanes: the battery panes; info: the information panel. They and the services outlive
    // the view.
    CMessageViewDashBoard(const ReceiverWindowServices& services, ReceiverModel& model,
                          SkyPlotSatelliteTable& skyPlotTable, ViewNavigator& views, StatusPanes& statusPanes,
                          InfoPanelTexts& info, QWidget* owner);

    // The dashboard behind a registered view, or null when the view is another one.
    static CMessageViewDashBoard* FromView(TabbedView* view);

    void OnCommand(int id);
    // The command of the context menu each pane offers; 0 for none.
    static int PaneMenuCommand(int paneId);

    CPaneVelocity& Velocity() const { return *velocity_; }
    CPanePVT1B& PositionSummary() const { return *positionSummary_; }
    CPVTPaneHeliorayImage& CoverageMap() const { return *coverageMap_; }
    void SetCoverageSatelliteId(int satelliteId) override;
    CSkyPlotPaneSatelliteLocations& SkyPlot() const { return *skyPlot_; }
    CListCtrlEx& AlertList() const { return *alertList_; }
    const DashboardAlertList& Alerts() const { return alerts_; }
    bool IsRtkModeKnown() const { return rtkModeKnown_; }
    // The menu shown last, null before any.
    QMenu* LastMenu() const { return menu_; }

  protected:
    void OnUpdate(const ReceiverUpdate& update) override;
    void OnStateUpdate(const ReceiverState& state, const ReceiverEpochReport& report) override;
    QWidget* OnPaneWindowRequest(int paneId) override;
    void OnPaneRefresh(int paneId) override;
    void OnPaneContextMenu(int paneId, const QPoint& screenPoint) override;

  private:
    void ShowMenu(const QString& caption, int command, const QPoint& screenPoint);
    void OnBatteryStatus(const ReceiverBattery& reply);
    void OnAlert(const ReceiverUpdate& update);
    void OnPosition(const CZephPVT1B& pvt);
    void OnRtkMode(const std::string& reply);
    void OnRadioStatus(const CZephRTKRADIOSTATUS1B& radio);
    void OnCorrectionEcho(const CZephECHODGPSB& echo);
    void OnCorrectionStatus(const CZephHRSTATUS1B& status);
    void ShowAlerts();

    ViewNavigator& views_;
    StatusPanes& statusPanes_;
    InfoPanelTexts& info_;
    CListCtrlEx* alertList_;
    DashboardAlertList alerts_;
    bool rtkModeKnown_ = false;
    CPaneVelocity* velocity_;
    // The velocity pane's window: the gauges at its top, the column's spare height below them.
    QWidget* velocityHolder_;
    CPanePVT1B* positionSummary_;
    CPVTPaneHeliorayImage* coverageMap_;
    CSkyPlotPaneSatelliteLocations* skyPlot_;
    QMenu* menu_ = nullptr;
};
