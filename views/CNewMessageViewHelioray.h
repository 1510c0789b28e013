#pragma once
// "Helioray": the correction-service view. The signal gauge, coverage map and shown satellite of
// the "[HRSTATUS1B]" and "[HRSATLIST1B]" messages, the correction-satellite table with the
// satellite choice, and the user-defined satellite of "[DEFINEHRSAT]".

#include <cstdint>

#include "views/CMessageViewBase.h"

class CHeliorayPaneDefineSatellite;
class CHeliorayPaneHelioray;
class CHeliorayPaneLocation;
class CZephHRSATLIST1B;
class CZephHRSTATUS1B;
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
    CNewMessageViewHelioray(const ReceiverWindowServices& services, ReceiverModel& model,
                            ViewNavigator& views, QWidget* owner);

    // Shows the satellite's map and id, here and in the dashboard's coverage pane.
    void ShowSatellite(uint16_t id);
    void SendToReceiver(const std::string& text) { SendCommand(text); }

    CHeliorayPaneHelioray* StatusPane() const { return status_; }
    CHeliorayPaneDefineSatellite* DefineSatellitePane() const { return defineSatellite_; }
    CHeliorayPaneLocation* LocationsPane() const { return locations_; }
    uint32_t GetStatusSatelliteId() const { return statusSatelliteId_; }

  protected:
    void OnUpdate(const ReceiverUpdate& update) override;
    QWidget* OnPaneWindowRequest(int paneId) override;
    void OnPaneRefresh(int paneId) override;

  private:
    void OnSignalStatus(const CZephHRSTATUS1B& message);
    void OnSatelliteList(const CZephHRSATLIST1B& message);

    CHeliorayPaneHelioray* status_;
    CHeliorayPaneDefineSatellite* defineSatellite_;
    uint32_t statusSatelliteId_ = 0;
    CHeliorayPaneLocation* locations_;
    ViewNavigator& views_;
};
