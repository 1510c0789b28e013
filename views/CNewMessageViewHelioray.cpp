#include "views/CNewMessageViewHelioray.h"

#include <memory>
#include <string>

#include "message/CZephHRSATLIST1B.h"
#include "message/CZephHRSTATUS1B.h"
#include "frameapi/CatalogIds.h"
#include "frameapi/ViewNavigator.h"
#include "views/CHeliorayPaneDefineSatellite.h"
#include "views/CHeliorayPaneHelioray.h"
#include "views/CHeliorayPaneHeliorayImage.h"
#include "views/CHeliorayPaneHelioraySignal.h"
#include "views/CHeliorayPaneLocation.h"
#include "views/CoverageMapFollower.h"
#include "views/HelioraySignalGauge.h"

CNewMessageViewHelioray::CNewMessageViewHelioray(const ReceiverWindowServices& services, ViewNavigator& views,
                                                 QWidget* owner)
    : CMessageViewBase(services, owner),
      status_(new CHeliorayPaneHelioray(services.prompter, this)),
      defineSatellite_(new CHeliorayPaneDefineSatellite(
          [this](const std::string& text) { SendToReceiver(text); }, services.prompter, this)),
      locations_(new CHeliorayPaneLocation([this](const std::string& text) { SendToReceiver(text); },
                                           services.prompter, this)),
      views_(views) {
    for (const char* name : {"[HRSTATUS1B]", "[HRSATLIST1B]", "[DEFINEHRSAT]"}) AddSubscription(name);
    CDockingPaneWnd& panes = DockingPanes();
    panes.CreatePane(kStatusPane, QStringLiteral("Helioray"), QSize(600, 500), Qt::TopDockWidgetArea,
                     CDockingPaneWnd::kPaneRefreshable);
    panes.CreatePaneNextTo(kDefineSatellitePane, QStringLiteral("Define Satellite"), QSize(300, 300),
                           kStatusPane, CDockingPaneWnd::Side::Left, CDockingPaneWnd::kPaneRefreshable);
    panes.CreatePaneNextTo(kLocationsPane, QStringLiteral("Satellite Locations"), QSize(600, 700),
                           kDefineSatellitePane, CDockingPaneWnd::Side::Bottom,
                           CDockingPaneWnd::kPaneRefreshable);
    AttachPaneWindows();
}

void CNewMessageViewHelioray::OnPacket(const CQZTFlexIOPacket& packet) {
    ExceptionReport().Guard(65, [&] {
        const std::string name = packet.GetName();
        if (name == "[HRSTATUS1B]") {
            OnSignalStatus(packet);
        } else if (name == "[HRSATLIST1B]") {
            OnSatelliteList(packet);
        } else if (name == "[DEFINEHRSAT]") {
            defineSatellite_->ApplyDefineReply(std::string(packet.GetData(), packet.GetLength()));
        }
    });
}

void CNewMessageViewHelioray::OnSignalStatus(const CQZTFlexIOPacket& packet) {
    auto message = std::make_unique<CZephHRSTATUS1B>();
    if (!message->Decode(packet.GetData(), packet.GetLength())) return;
    status_->Signal()->SetValue(HelioraySignalGauge::ValueOfStrength(message->GetStrength()));
    // Marks the tracked satellite at the next list only.
    statusSatelliteId_ = message->GetSatelliteId();
    status_->Signal()->update();
    status_->Map()->update();
}

void CNewMessageViewHelioray::OnSatelliteList(const CQZTFlexIOPacket& packet) {
    auto message = std::make_unique<CZephHRSATLIST1B>();
    if (!message->Decode(packet.GetData(), packet.GetLength())) return;
    ShowSatellite(uint16_t(locations_->UpdateSatelliteTable(*message, statusSatelliteId_)));
}

void CNewMessageViewHelioray::ShowSatellite(uint16_t id) {
    status_->Map()->SetSatelliteId(id);
    status_->Map()->update();
    status_->SetShownSatelliteId(int16_t(id));
    status_->update();
    // Only a view that has a coverage pane follows; another view under the id is left alone.
    if (auto* dashboard =
            dynamic_cast<CoverageMapFollower*>(views_.FindView(ViewId::kDashboard)))
        dashboard->SetCoverageSatelliteId(id);
}

QWidget* CNewMessageViewHelioray::OnPaneWindowRequest(int paneId) {
    if (paneId == kStatusPane) return status_;
    if (paneId == kDefineSatellitePane) return defineSatellite_;
    if (paneId == kLocationsPane) return locations_;
    return nullptr;
}

void CNewMessageViewHelioray::OnPaneRefresh(int paneId) {
    if (paneId >= kStatusPane && paneId <= kLocationsPane) SendToReceiver(kRefreshRequest);
}
