/*
 * Builds the dashboard view: five docked panes (coverage map, PVT summary, velocity gauges,
 * skyplot and an alert list), whose widgets the constructor creates and hands to the docking site
 * on request. Subscribed packets arrive in OnUpdate. It feeds the skyplot from channel,
 * correction-satellite and PVT packets, appends alerts, and dispatches decoded messages to
 * handlers that fill the gauges, the position texts, the shared info panel and the coverage map.
 * Battery levels arrive through the state mask instead and go to the status panes. Pane caption
 * menus and the alert list's context menu lead to OnCommand, which either switches to another view
 * or clears the alerts.
 */
#include "views/CMessageViewDashBoard.h"

#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>
#include <vector>

#include "frameapi/CatalogIds.h"
#include "frameapi/InfoPanelTexts.h"
#include "frameapi/StatusPanes.h"
#include "frameapi/ViewNavigator.h"
#include "message/CZephECHODGPSB.h"
#include "message/CZephHRSTATUS1B.h"
#include "message/CZephPVT1B.h"
#include "message/CZephRTKRADIOSTATUS1B.h"
#include "message/TextHelpers.h"
#include "views/CDashBoardArtwork.h"
#include "views/CDashBoardGaugeWnd.h"
#include "views/CPVTPaneHeliorayImage.h"
#include "views/CPanePVT1B.h"
#include "views/CPaneVelocity.h"
#include "views/CSkyPlotPaneSatelliteLocations.h"
#include "views/CoverageMapArtwork.h"
#include "views/DashboardNavigation.h"
#include "views/DashboardReplies.h"
#include "views/ViewListStyle.h"
#include "widgets/CListCtrlEx.h"

namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The packet's bytes as text, up to its own length.
std::string UpdateText(const ReceiverUpdate& update) {
    // A packet without data gives an empty string instead of reading through a null pointer.
    return update.data ? std::string(update.data, size_t(update.length)) : std::string();
}

std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Stays empty if the local time cannot be broken down, so the alert row gets an empty time.
    char text[32] = "";
    // The format is hours, minutes, seconds, then day, month and a two-digit year: 17 characters
    // plus the terminator, well within the 32-byte buffer.
    if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "%H:%M:%S %d-%m-%y", &local);
    return text;
}

}  // namespace

CMessageViewDashBoard::CMessageViewDashBoard(const ReceiverWindowServices& services, ReceiverModel& model,
                                             SkyPlotSatelliteTable& skyPlotTable, ViewNavigator& views,
                                             StatusPanes& statusPanes, InfoPanelTexts& info, QWidget* owner)
    : CMessageViewBase(services, model, owner),
      views_(views),
      statusPanes_(statusPanes),
      info_(info),
      alertList_(new CListCtrlEx(this)),
      velocity_(new CPaneVelocity(services.prompter, this)),
      velocityHolder_(new QWidget(this)),
      positionSummary_(new CPanePVT1B(services.prompter, this)),
      coverageMap_(new CPVTPaneHeliorayImage(services.prompter, this)),
      skyPlot_(new CSkyPlotPaneSatelliteLocations(skyPlotTable, services.prompter, this)) {
    // The dashboard's own flags replace the base default of 2. SetViewFlags starts following at
    // once if they keep the view subscribed.
    SetViewFlags(kViewFlags);
    for (const char* name : {"[PVT1B]", "[DBA]", "[PANICA]", "[RTKMODE]", "[ECHODGPSB]", "[CHNLSTATUS1B]",
                             "[HRSTATUS1B]", "[HRSATLIST1B]", "[RTKRADIOSTATUS1B]"}) {
        // The result is not used; a name the registry refuses leaves the other subscriptions in
        // place.
        AddSubscription(name);
    }
    // The batteries come from the state the receiver's replies set.
    SetStateMask(ReceiverStateChange::kBattery);

    ViewListStyle::Apply(*alertList_);
    // 100 pixels, or what the list's font needs for a whole time stamp.
    const int timeWidth =
        std::max(100, alertList_->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00 00-00-00")) + 12);
    alertList_->InsertColumn(0, QStringLiteral("Time"), CListCtrlEx::kFormatCenter, timeWidth);
    alertList_->InsertColumn(1, QStringLiteral("Alert Message"), CListCtrlEx::kFormatLeft, 490);
    // The message column takes any width beyond its initial 490 pixels.
    alertList_->horizontalHeader()->setStretchLastSection(true);
    alertList_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(alertList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The click point is mapped from viewport coordinates to the screen, because ShowMenu pops
        // the menu up at a global point.
        ShowMenu(QStringLiteral("Clear"), kCommandClear, alertList_->viewport()->mapToGlobal(at));
    });

    velocity_->setFixedSize(280, 174);
    // The position and velocity panes have fixed sizes; the last of their column takes what is
    // left, so the two stay packed at the top of a tall window.
    auto* velocityLayout = new QVBoxLayout(velocityHolder_);
    velocityLayout->setContentsMargins(0, 0, 0, 0);
    velocityLayout->addWidget(velocity_, 0, Qt::AlignLeft | Qt::AlignTop);
    velocityLayout->addStretch(1);
    velocityHolder_->setFixedWidth(280);
    velocityHolder_->setMinimumHeight(174);
    // The map may grow but never shrinks below the size of its artwork.
    coverageMap_->setMinimumSize(CoverageMapArtwork::kWidth, CoverageMapArtwork::kHeight);
    positionSummary_->setFixedSize(280, 180);
    // The first call builds the docking site inside Content().
    CDockingPaneWnd& panes = DockingPanes();
    const int refreshable = CDockingPaneWnd::kPaneRefreshable | CDockingPaneWnd::kPaneHasMenuButton;
    using Side = CDockingPaneWnd::Side;
    // The layout hangs off the Helioray pane: PVT to its left with Velocity below PVT, Skyplot
    // below Helioray and Alerts below Skyplot. Only the alert pane has no refresh or menu button.
    panes.CreatePane(kHeliorayPane, QStringLiteral("Helioray"), QSize(600, 600), Qt::TopDockWidgetArea,
                     refreshable);
    panes.CreatePaneNextTo(kPvtPane, QStringLiteral("PVT"), QSize(280, 180), kHeliorayPane, Side::Left,
                           refreshable);
    panes.CreatePaneNextTo(kVelocityPane, QStringLiteral("Velocity & Headings"), QSize(280, 174), kPvtPane,
                           Side::Bottom, refreshable);
    panes.CreatePaneNextTo(kSkyplotPane, QStringLiteral("Skyplot"), QSize(600, 600), kHeliorayPane,
                           Side::Bottom, refreshable);
    panes.CreatePaneNextTo(kAlertsPane, QStringLiteral("Alerts"), QSize(600, 300), kSkyplotPane, Side::Bottom,
                           0);
    // Must come after the panes are created: it asks each pane for its window through
    // OnPaneWindowRequest.
    AttachPaneWindows();
    // Draws the skyplot once before any packet arrives.
    skyPlot_->BuildMarkup();
}

void CMessageViewDashBoard::SetCoverageSatelliteId(int satelliteId) {
    coverageMap_->SetSatelliteId(satelliteId);
}

CMessageViewDashBoard* CMessageViewDashBoard::FromView(TabbedView* view) {
    // Null for a null view or for one whose widget is not a dashboard.
    return view ? qobject_cast<CMessageViewDashBoard*>(view->ViewWidget()) : nullptr;
}

int CMessageViewDashBoard::PaneMenuCommand(int paneId) {
    switch (paneId) {
        case kPvtPane:
        case kVelocityPane:
            // Both left-hand panes lead to the PVT view.
            return kCommandToPvt;
        case kHeliorayPane:
            return kCommandToHelioray;
        case kSkyplotPane:
            return kCommandToChannelStatus;
        default:
            // Zero matches no menu entry, so the Alerts pane and unknown ids get no caption menu.
            return 0;
    }
}

void CMessageViewDashBoard::OnCommand(int id) {
    switch (id) {
        case kCommandToPvt:
            views_.ShowView(ViewId::kPvt);
            break;
        case kCommandToHelioray:
            views_.ShowView(ViewId::kHelioray);
            break;
        case kCommandToChannelStatus:
            views_.ShowView(ViewId::kChannelStatus);
            break;
        case kCommandClear:
            // Empties the stored rows, then redraws the list from them.
            alerts_.Clear();
            ShowAlerts();
            break;
        default:
            break;
    }
}

void CMessageViewDashBoard::ShowMenu(const QString& caption, int command, const QPoint& screenPoint) {
    // Only one menu lives at a time. The old one is deleted later rather than at once, so a menu
    // still handling its events is not destroyed under itself.
    if (menu_) menu_->deleteLater();
    menu_ = new QMenu(this);
    QAction* action = menu_->addAction(caption);
    action->setData(command);
    // The command is captured by value, so each action runs the command it was built with.
    connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    menu_->popup(screenPoint);
}

void CMessageViewDashBoard::OnPaneContextMenu(int paneId, const QPoint& screenPoint) {
    static const struct {
        int command;
        const char* caption;
    } kMenus[] = {{kCommandToPvt, "TO PVT"},
                  {kCommandToHelioray, "TO HELIORAY"},
                  {kCommandToChannelStatus, "TO CHNL STATUS"}};
    const int command = PaneMenuCommand(paneId);
    // A pane mapped to 0 matches no entry and gets no menu.
    for (const auto& menu : kMenus)
        if (menu.command == command) ShowMenu(QString::fromLatin1(menu.caption), command, screenPoint);
}

QWidget* CMessageViewDashBoard::OnPaneWindowRequest(int paneId) {
    // Returns the widget the constructor built for each pane. Any other id gives null and leaves
    // the pane empty.
    switch (paneId) {
        case kAlertsPane:
            return alertList_;
        case kVelocityPane:
            return velocityHolder_;
        case kPvtPane:
            return positionSummary_;
        case kHeliorayPane:
            return coverageMap_;
        case kSkyplotPane:
            return skyPlot_;
        default:
            return nullptr;
    }
}

// Every refresh button sends the same request, whichever pane it sits on.
void CMessageViewDashBoard::OnPaneRefresh(int) { SendCommand(kRefreshRequest); }

void CMessageViewDashBoard::OnUpdate(const ReceiverUpdate& update) {
    // A throw inside the handlers is caught by the view's exception report instead of escaping
    // into the model's update.
    ExceptionReport().Guard(73, [&] {
        const MessageId id = update.id;
        if (id == MessageId::kChannelStatus1b || id == MessageId::kCorrectionSatelliteList1b ||
            id == MessageId::kPvt1b) {
            // The skyplot takes in the packet and is redrawn on every PVT, channel-status or
            // correction-satellite packet.
            skyPlot_->Update(update);
            skyPlot_->BuildMarkup();
        }
        // Both alert kinds go only to the list; neither matches a case of the switch below.
        if (id == MessageId::kDbAlert || id == MessageId::kPanicAlert) OnAlert(update);
        switch (id) {
            case MessageId::kPvt1b:
                // Handled only when As yields the decoded message; a null result skips the packet.
                if (const auto* pvt = update.As<CZephPVT1B>()) OnPosition(*pvt);
                break;
            case MessageId::kRtkMode:
                // The RTK mode is a text reply, read from the packet's raw bytes.
                OnRtkMode(UpdateText(update));
                break;
            case MessageId::kRtkRadioStatus1b:
                if (const auto* radio = update.As<CZephRTKRADIOSTATUS1B>()) OnRadioStatus(*radio);
                break;
            case MessageId::kCorrectionEcho:
                if (const auto* echo = update.As<CZephECHODGPSB>()) OnCorrectionEcho(*echo);
                break;
            case MessageId::kCorrectionStatus1b:
                if (const auto* status = update.As<CZephHRSTATUS1B>()) OnCorrectionStatus(*status);
                break;
            default:
                break;
        }
    });
}

void CMessageViewDashBoard::OnStateUpdate(const ReceiverState& state, const ReceiverEpochReport&) {
    // Only the battery is drawn, since it is the only bit in the mask.
    ExceptionReport().Guard(73, [&] { OnBatteryStatus(state.battery); });
}

void CMessageViewDashBoard::OnBatteryStatus(const ReceiverBattery& reply) {
    statusPanes_.SetBattery1Status(DashboardReplies::BatteryStateOf(reply, DashboardReplies::kBattery1));
    statusPanes_.SetBattery2Status(DashboardReplies::BatteryStateOf(reply, DashboardReplies::kBattery2));
}

void CMessageViewDashBoard::OnAlert(const ReceiverUpdate& update) {
    // Stamped with the local time of arrival, not with the receiver's time.
    alerts_.Add(LocalTimeText(), DashboardAlertList::AlertText(update.data, update.length));
    ShowAlerts();
}

void CMessageViewDashBoard::ShowAlerts() {
    // The list is rebuilt from alerts_ each time, so it mirrors the stored rows.
    alertList_->DeleteAllItems();
    int row = 0;
    for (const DashboardAlertList::Row& alert : alerts_.Rows()) {
        alertList_->InsertItem(row, QString::fromStdString(alert.time));
        alertList_->SetItemText(row, 1,
                                QString::fromLatin1(alert.message.data(), qsizetype(alert.message.size())));
        ++row;
    }
}

void CMessageViewDashBoard::OnPosition(const CZephPVT1B& pvt) {
    const DashboardNavigation navigation(pvt);
    const DashboardNavigation::Gauges& gauges = navigation.GetGauges();
    // The gauges keep their last values when the PVT gives no valid velocity; the position texts
    // below are set either way.
    if (gauges.valid) {
        velocity_->SpeedGauge().SetValue(gauges.speedValue);
        velocity_->SpeedGauge().SetText(FromUtf8(gauges.speedText));
        velocity_->HeadingGauge().SetValue(gauges.headingValue);
        velocity_->HeadingGauge().SetText(FromUtf8(gauges.headingText));
        velocity_->update();
    }
    const DashboardNavigation::Position& position = navigation.GetPosition();
    positionSummary_->SetTexts(FromUtf8(position.latitude), FromUtf8(position.longitude),
                               FromUtf8(position.altitude), FromUtf8(position.height),
                               FromUtf8(position.datum));
    positionSummary_->update();
    std::vector<QString> texts;
    for (const std::string& text : navigation.GetNavigationTexts()) texts.push_back(FromUtf8(text));
    // The navigation texts go to the shared info panel outside the view.
    info_.SetInfoNavigation(texts);
}

void CMessageViewDashBoard::OnRtkMode(const std::string& reply) {
    // Any reply containing "keyword" is ignored before it is parsed.
    if (reply.find("keyword") != std::string::npos) return;
    const DashboardReplies::RtkMode mode = DashboardReplies::ReadRtkMode(reply);
    // Once a reply names the mode, every later reply is shown, even one that does not name it.
    // Until then nothing is shown.
    if (mode.namesMode) rtkModeKnown_ = true;
    if (rtkModeKnown_) info_.SetInfoRtkMode(mode.isBase, QString::fromLatin1(mode.text.c_str()));
}

void CMessageViewDashBoard::OnRadioStatus(const CZephRTKRADIOSTATUS1B& radio) {
    info_.SetInfoRadioMode(QString::fromStdString(DashboardReplies::RadioModeText(radio.GetRTKMode())));
    info_.SetInfoRadioChannel(QString::number(radio.GetChannel()));
    info_.SetInfoNetworkId(QString::number(radio.GetNetworkId()));
}

void CMessageViewDashBoard::OnCorrectionEcho(const CZephECHODGPSB& echo) {
    info_.SetInfoCorrections(QString::fromStdString(DashboardReplies::CorrectionFormatText(echo.GetType())));
}

void CMessageViewDashBoard::OnCorrectionStatus(const CZephHRSTATUS1B& status) {
    // The coverage map follows the satellite named in the correction status.
    // SetCoverageSatelliteId can also set it from outside the view.
    coverageMap_->SetSatelliteId(int(status.GetSatelliteId()));
    coverageMap_->update();
}
