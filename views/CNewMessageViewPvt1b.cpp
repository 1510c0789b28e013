#include "views/CNewMessageViewPvt1b.h"

#include <QDockWidget>
#include <QMenu>

#include "frameapi/InfoPanelTexts.h"
#include "message/CZephPVT1B.h"
#include "views/CPVTPaneAntenna.h"
#include "views/CPVTPaneErrorEstimate.h"
#include "views/CPVTPaneNavigationStatus.h"
#include "views/CPVTPanePVT.h"
#include "views/CPVTPaneSolidEarth.h"
#include "views/CPVTPaneVelocity.h"
#include "views/CSolutionPlotPaneSatelliteLocations.h"
#include "widgets/PacketText.h"

CNewMessageViewPvt1b::CNewMessageViewPvt1b(const ReceiverWindowServices& services, ReceiverModel& model,
                                           InfoPanelTexts& info, QWidget* owner)
    : CMessageViewBase(services, model, owner),
      info_(info),
      navigationStatus_(new CPVTPaneNavigationStatus(this)),
      position_(new CPVTPanePVT(this)),
      velocity_(new CPVTPaneVelocity(this)),
      errorEstimate_(new CPVTPaneErrorEstimate(this)),
      antenna_(new CPVTPaneAntenna(this)),
      solidEarth_(new CPVTPaneSolidEarth(this)),
      plot_(new CSolutionPlotPaneSatelliteLocations(this)),
      plotMenu_(new QMenu(this)) {
    for (const char* name : {"[PVT1B]", "[PVT2B]", "[PROCESSRATE]", "[ANTENNAHEIGHT]", "[RTKTIMEOUT]",
                             "[PRDGPSTIMEOUT]", "[HELIORAYMODE]"}) {
        AddSubscription(name);
    }
    using Side = CDockingPaneWnd::Side;
    const int refresh = CDockingPaneWnd::kPaneRefreshable;
    CDockingPaneWnd& panes = DockingPanes();
    panes.CreatePane(kNavigationStatusPane, QStringLiteral("Navigation Status"), QSize(600, 600),
                     Qt::TopDockWidgetArea, refresh);
    panes.CreatePaneNextTo(kPvtPane, QStringLiteral("PVT"), QSize(210, 600), kNavigationStatusPane,
                           Side::Left, refresh);
    panes.CreatePaneNextTo(kVelocityPane, QStringLiteral("Velocity"), QSize(230, 600), kPvtPane, Side::Bottom,
                           refresh);
    panes.CreatePaneNextTo(kErrorEstimatePane, QStringLiteral("Error Estimates"), QSize(230, 600),
                           kVelocityPane, Side::Bottom, refresh);
    panes.CreatePaneNextTo(kSolutionPlotPane, QStringLiteral("Solution Plot"), QSize(230, 600),
                           kNavigationStatusPane, Side::Top, refresh | CDockingPaneWnd::kPaneHasMenuButton);
    panes.CreatePaneNextTo(kAntennaPane, QStringLiteral("Antenna Off-Set"), QSize(160, 600),
                           kSolutionPlotPane, Side::Right, refresh);
    panes.CreatePaneNextTo(kSolidEarthPane, QStringLiteral("Solid Earth Tide"), QSize(160, 600), kAntennaPane,
                           Side::Bottom, refresh);
    BuildPlotMenu();
    plot_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(plot_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { plotMenu_->popup(plot_->mapToGlobal(at)); });
    ShowPanes();
    AttachPaneWindows();
    // The track size is the docked pane's, not its content's: the content fills the pane, which
    // is as wide as its column. It is the least size only, so the whole text always shows.
    panes.FindPane(kPvtPane)->setMinimumSize(kPvtPaneTrackSize);
}

void CNewMessageViewPvt1b::BuildPlotMenu() {
    using Plot = CSolutionPlotPaneSatelliteLocations;
    const struct {
        int command;
        const char* text;
    } kItems[] = {{Plot::kRadius, "Radius"},
                  {Plot::kSetOriginAtCurrent, "Set Origin at Current Position"},
                  {Plot::kEnterOriginManually, "Enter Origin Manually"},
                  {Plot::kZoomIn, "Zoom In"},
                  {Plot::kZoomOut, "Zoom Out"},
                  {Plot::kClear, "Clear"},
                  {Plot::kBestPlots, "Best Plots"},
                  {Plot::kWorstPlots, "Worst Plots"},
                  {Plot::kCurrentPlot, "Current Plot"}};
    for (const auto& item : kItems) {
        QAction* action = plotMenu_->addAction(QString::fromLatin1(item.text));
        action->setData(item.command);
        const int command = item.command;
        connect(action, &QAction::triggered, plot_, [this, command] { plot_->OnCommand(command); });
    }
}

CPVTLabelValuePane* CNewMessageViewPvt1b::Pane(int paneId) const {
    switch (paneId) {
        case kNavigationStatusPane:
            return navigationStatus_;
        case kPvtPane:
            return position_;
        case kVelocityPane:
            return velocity_;
        case kErrorEstimatePane:
            return errorEstimate_;
        case kAntennaPane:
            return antenna_;
        case kSolidEarthPane:
            return solidEarth_;
        default:
            return nullptr;
    }
}

QWidget* CNewMessageViewPvt1b::OnPaneWindowRequest(int paneId) {
    if (paneId == kSolutionPlotPane) return plot_;
    return Pane(paneId);
}

void CNewMessageViewPvt1b::OnPaneRefresh(int) { SendCommand(kRefreshRequest); }

void CNewMessageViewPvt1b::OnPaneContextMenu(int paneId, const QPoint& screenPoint) {
    if (paneId == kSolutionPlotPane) plotMenu_->popup(screenPoint);
}

void CNewMessageViewPvt1b::ShowPanes() {
    const PvtPaneTexts& texts = model_.Texts();
    navigationStatus_->SetTexts(texts.navigationStatus);
    position_->SetTexts(texts.position);
    velocity_->SetTexts(texts.velocity);
    errorEstimate_->SetTexts(texts.errorEstimate);
    antenna_->SetTexts(texts.antenna);
    solidEarth_->SetTexts(texts.solidEarth);
}

void CNewMessageViewPvt1b::OnUpdate(const ReceiverUpdate& update) {
    ExceptionReport().Guard(56, [&] {
        if (update.id == MessageId::kPvt1b || update.id == MessageId::kPvt2b) {
            OnPositionFrame(update.As<CZephPVT1B>());
            return;
        }
        const std::string reply = PacketText::FromBytes(update.data, update.length);
        bool ageLimitTaken = false;
        switch (update.id) {
            case MessageId::kProcessRate:
                model_.ApplyProcessRate(reply);
                break;
            case MessageId::kAntennaHeight:
                model_.ApplyAntennaHeight(reply);
                break;
            case MessageId::kEngineMode:
                model_.ApplyEngineMode(reply);
                break;
            case MessageId::kRtkTimeout:
                ageLimitTaken = model_.ApplyRtkTimeout(reply);
                break;
            case MessageId::kCorrectionTimeout:
                ageLimitTaken = model_.ApplyCorrectionTimeout(reply);
                break;
            default:
                return;
        }
        ShowPanes();
        if (ageLimitTaken) ReportAgeLimit();
    });
}

void CNewMessageViewPvt1b::OnPositionFrame(const CZephPVT1B* pvt) {
    if (pvt != nullptr) {
        if (pvt->IsNavValid()) plot_->AddPoint(pvt->GetLatitude(), pvt->GetLongitude(), pvt->GetHeight());
        plot_->UpdatePlot();
        model_.ApplyFrame(*pvt);
        ShowPanes();
    }
    ReportCorrections();
}

void CNewMessageViewPvt1b::ReportCorrections() {
    const QString text = QString::fromUtf8(model_.Texts().navigationStatus.correctionKind);
    info_.SetInfoCorrections(text);
}

void CNewMessageViewPvt1b::ReportAgeLimit() {
    const QString text = QString::fromUtf8(model_.Texts().navigationStatus.ageLimit);
    info_.SetInfoAgeLimit(text);
}
