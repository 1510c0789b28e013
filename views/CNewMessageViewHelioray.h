#pragma once
// "Helioray": the correction-service view. The signal gauge, coverage map and shown satellite of
// the "[HRSTATUS1B]" and "[HRSATLIST1B]" messages, the correction-satellite table with the
// satellite choice, and the user-defined satellite of "[DEFINEHRSAT]".

#include <cstdint>

#include "views/CMessageViewBase.h"

class CHeliorayPaneDefineSatellite;
class CHeliorayPaneHelioray;
class CHeliorayPaneLocation;
class ViewNavigator;

class CNewMessageViewHelioray : public CMessageViewBase {
    Q_OBJECT

  public:
    static constexpr int kStatusPane = 7750;
    static constexpr int kDefineSatellitePane = 7752;
    static constexpr int kLocationsPane = 7753;
    static constexpr const char* kRefreshRequest =
        "[DEFINEHRSAT]\r\n[OUTPUT]HRSTATUS1B,ONCE\r\n[OUTPUT]HRSATLIST1B,ONCE\r\n";
    // views: where the dashboard is found. It and the services, whose prompter asks the panes'
    // boxes, outlive the view.
    CNewMessageViewHelioray(const ReceiverWindowServices& services, ViewNavigator& views, QWidget* owner);

    // Shows the satellite's map and id, here and in the dashboard's coverage pane.
    void ShowSatellite(uint16_t id);
    void SendToReceiver(const std::string& text) { SendCommand(text); }

    CHeliorayPaneHelioray* StatusPane() const { return status_; }
    CHeliorayPaneDefineSatellite* DefineSatellitePane() const { return defineSatellite_; }
    CHeliorayPaneLocation* LocationsPane() const { return locations_; }
    uint32_t GetStatusSatelliteId() const { return statusSatelliteId_; }

  protected:
    void OnPacket(const CQZTFlexIOPacket& packet) override;
    QWidget* OnPaneWindowRequest(int paneId) override;
    void OnPaneRefresh(int paneId) override;

  private:
    void OnSignalStatus(const CQZTFlexIOPacket& packet);
    void OnSatelliteList(const CQZTFlexIOPacket& packet);

    CHeliorayPaneHelioray* status_;
    CHeliorayPaneDefineSatellite* defineSatellite_;
    uint32_t statusSatelliteId_ = 0;
    CHeliorayPaneLocation* locations_;
    ViewNavigator& views_;
};
