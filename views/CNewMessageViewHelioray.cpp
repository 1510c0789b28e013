#include "views/CNewMessageViewHelioray.h"

#include <memory>
#include <string>

#include "frameapi/CatalogIds.h"
#include "frameapi/ViewNavigator.h"
#include "message/CZephHRSATLIST1B.h"
#include "message/CZephHRSTATUS1B.h"
#include "views/CHeliorayPaneDefineSatellite.h"
#include "views/CHeliorayPaneHelioray.h"
#include "views/CHeliorayPaneHeliorayImage.h"
#include "views/CHeliorayPaneHelioraySignal.h"
#include "views/CHeliorayPaneLocation.h"
#include "views/CoverageMapFollower.h"
#include "views/HelioraySignalGauge.h"

CNewMessageViewHelioray::CNewMessageViewHelioray(const ReceiverWindowServices& services, ReceiverModel& model,
                                                 ViewNavigator& views, QWidget* owner)
    : CMessageViewBase(services, model, owner),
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

void CNewMessageViewHelioray::OnUpdate(const ReceiverUpdate& update) {
    ExceptionReport().Guard(65, [&] {
        switch (update.id) {
            case MessageId::kCorrectionStatus1b:
                if (const auto* status = update.As<CZephHRSTATUS1B>()) OnSignalStatus(*status);
                break;
            case MessageId::kCorrectionSatelliteList1b:
                if (const auto* list = update.As<CZephHRSATLIST1B>()) OnSatelliteList(*list);
                break;
            case MessageId::kDefineCorrectionSatellite:
                defineSatellite_->ApplyDefineReply(std::string(update.data, size_t(update.length)));
                break;
            default:
                break;
        }
    });
}

void CNewMessageViewHelioray::OnSignalStatus(const CZephHRSTATUS1B& message) {
    status_->Signal()->SetValue(HelioraySignalGauge::ValueOfStrength(message.GetStrength()));
    // Marks the tracked satellite at the next list only.
    statusSatelliteId_ = message.GetSatelliteId();
    status_->Signal()->update();
    status_->Map()->update();
}

void CNewMessageViewHelioray::OnSatelliteList(const CZephHRSATLIST1B& message) {
    ShowSatellite(uint16_t(locations_->UpdateSatelliteTable(message, statusSatelliteId_)));
}

void CNewMessageViewHelioray::ShowSatellite(uint16_t id) {
    status_->Map()->SetSatelliteId(id);
    status_->Map()->update();
    status_->SetShownSatelliteId(int16_t(id));
    status_->update();
    // Only a view that has a coverage pane follows; another view under the id is left alone.
    if (auto* dashboard = dynamic_cast<CoverageMapFollower*>(views_.FindView(ViewId::kDashboard)))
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
