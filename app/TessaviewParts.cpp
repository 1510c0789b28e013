#include "app/TessaviewParts.h"

#include <utility>

#include "config/SystemLocalClock.h"
#include "config/qt/CConfigureAlm1BDlg.h"
#include "config/qt/CConfigureBrasketBattery.h"
#include "config/qt/CConfigureBrasketRadio.h"
#include "config/qt/CConfigureCOMPortDlg.h"
#include "config/qt/CConfigureLoggingDlg.h"
#include "config/qt/CConfigureNavModeDlg.h"
#include "config/qt/CConfigureQJVQuickStartDlg.h"
#include "config/qt/CConfigureSimulationDlg.h"
#include "config/qt/CConfigureUserProfileDlg.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "loaders/qt/CConfigureLoadGGM02Dlg.h"
#include "loaders/qt/CConfigureLoadGeoid99.h"
#include "loaders/qt/CConfigureUnifileDlg.h"
#include "logtools/qt/CConfigureObsforgeDlg.h"
#include "logtools/qt/DumpZeph.h"
#include "platform/SteadyClock.h"
#include "shell/CDockBarTools.h"
#include "shell/CMainFrame.h"
#include "shell/CMessageTab.h"
#include "shell/CatalogIds.h"
#include "shell/TabbedView.h"
#include "views/CMessageViewDashBoard.h"
#include "views/CNewMessageViewChannelStatus.h"
#include "views/CNewMessageViewHelioray.h"
#include "views/CNewMessageViewMeas1b.h"
#include "views/CNewMessageViewNmea.h"
#include "views/CNewMessageViewPvt1b.h"
#include "views/CNewMessageViewReceiverOptions.h"
#include "views/CNewMessageViewSkyPlot.h"
#include "views/MessageViewRawData.h"

namespace {

// The one steady clock every dialog, view and engine of the program reads.
const SteadyClock kSteadyClock;

}  // namespace

TessaviewParts::TessaviewParts() {
    // One maker per view and tool dialog of the catalog.
    SetViewMaker(ViewId::kDashboard, [](QWidget* tabHost) { return new CMessageViewDashBoard(tabHost); });
    SetViewMaker(ViewId::kChannelStatus,
                 [](QWidget* tabHost) { return new CNewMessageViewChannelStatus(tabHost); });
    SetViewMaker(ViewId::kMeasurements, [](QWidget* tabHost) { return new CNewMessageViewMeas1b(tabHost); });
    SetViewMaker(ViewId::kPvt, [](QWidget* tabHost) { return new CNewMessageViewPvt1b(tabHost); });
    SetViewMaker(ViewId::kSkyplot, [](QWidget* tabHost) { return new CNewMessageViewSkyPlot(tabHost); });
    SetViewMaker(ViewId::kNmea, [](QWidget* tabHost) { return new CNewMessageViewNmea(tabHost); });
    SetViewMaker(ViewId::kHelioray, [](QWidget* tabHost) { return new CNewMessageViewHelioray(tabHost); });
    SetViewMaker(ViewId::kRawData, [](QWidget* tabHost) { return new MessageViewRawData(tabHost); });
    SetViewMaker(ViewId::kReceiverOptions, [this](QWidget* tabHost) {
        ReceiverOptionsLoaders loaders;
        loaders.makeGravityModelLoader = [this](QWidget* parent) -> QDialog* {
            return new CConfigureLoadGGM02Dlg(parent, *CQZTFlexIOConfigurator::GetInstance(), kSteadyClock,
                                              receiverPort_);
        };
        loaders.makeUserGeoidLoader = [this](QWidget* parent) -> QDialog* {
            return new CConfigureLoadGeoid99(*CQZTFlexIOConfigurator::GetInstance(), receiverPort_, kSteadyClock,
                                             parent);
        };
        // The multi-image run is a window of its own that searches, downloads and closes itself.
        loaders.runMultiImageLoader = [this](const QString& path, QWidget* parent) {
            auto* frame = qobject_cast<CMainFrame*>(parent != nullptr ? parent->window() : nullptr);
            auto* run = new CConfigureUnifileDlg(path, frame, *CQZTFlexIOConfigurator::GetInstance(),
                                                 kSteadyClock, receiverPort_, parent);
            run->setAttribute(Qt::WA_DeleteOnClose);
            run->show();
        };
        return new CNewMessageViewReceiverOptions(std::move(loaders), receiverPort_, kSteadyClock, tabHost);
    });
    SetToolMaker(ToolId::kDataParsing,
                 [](CMainFrame& frame) { return new DumpZeph(&frame, *CQZTFlexIOConfigurator::GetInstance()); });
    SetToolMaker(ToolId::kRinex, [](CMainFrame& frame) {
        return new CConfigureObsforgeDlg(&frame, *CQZTFlexIOConfigurator::GetInstance());
    });
    SetToolMaker(ToolId::kSimulation, [](CMainFrame& frame) {
        auto* playback = new CConfigureSimulationDlg(&frame, *CQZTFlexIOConfigurator::GetInstance());
        frame.SetPlaybackStateSource(playback);
        return playback;
    });
    AddReceiverDialogs();
}

void TessaviewParts::AddReceiverDialogs() {
    SetToolMaker(ToolId::kAlmanac, [](CMainFrame& frame) {
        return new CConfigureAlm1BDlg(*CQZTFlexIOConfigurator::GetInstance(), &frame);
    });
    SetToolMaker(ToolId::kQuickStart, [](CMainFrame& frame) {
        return new CConfigureQJVQuickStartDlg(*CQZTFlexIOConfigurator::GetInstance(), kSteadyClock, &frame);
    });
    SetToolMaker(ToolId::kNavigationModes, [](CMainFrame& frame) {
        return new CConfigureNavModeDlg(*CQZTFlexIOConfigurator::GetInstance(), &frame);
    });
    SetToolMaker(ToolId::kRadio, [](CMainFrame& frame) {
        return new CConfigureBrasketRadio(*CQZTFlexIOConfigurator::GetInstance(), kSteadyClock, &frame);
    });
    SetToolMaker(ToolId::kBatteries, [](CMainFrame& frame) {
        return new CConfigureBrasketBattery(*CQZTFlexIOConfigurator::GetInstance(), &frame);
    });
}

void TessaviewParts::SetViewMaker(int viewId, ViewMaker maker) { viewMakers_[viewId] = std::move(maker); }

void TessaviewParts::SetToolMaker(int toolId, ToolMaker maker) { toolMakers_[toolId] = std::move(maker); }

void TessaviewParts::CreateToolsBandDialogs(CMainFrame& frame, CDockBarTools& band) {
    band.SetConnectionDialog(new CConfigureCOMPortDlg(&frame, *CQZTFlexIOConfigurator::GetInstance(),
                                                      kSteadyClock, receiverPort_));
    static const SystemLocalClock localClock;
    band.SetLoggingDialog(
        new CConfigureLoggingDlg(*CQZTFlexIOConfigurator::GetInstance(), localClock, &frame));
    band.SetProfileDialog(new CConfigureUserProfileDlg(*CQZTFlexIOConfigurator::GetInstance(), receiverPort_,
                                                       kSteadyClock, &frame));
}

void TessaviewParts::CreateViewsAndTools(CMainFrame& frame) {
    for (const ViewToolCatalog::Row& row : ViewToolCatalog::Rows()) {
        if (row.kind == ViewToolCatalog::Kind::View) {
            auto maker = viewMakers_.find(row.targetId);
            if (maker == viewMakers_.end()) continue;
            frame.AddView(row.targetId, maker->second(frame.GetTabHost()));
            // The dashboard has no view item: it is shown at once, as the first tab.
            if (row.targetId == ViewId::kDashboard)
                CMainFrame::SendShowMessageView(frame.FindView(row.targetId), true);
        } else {
            auto maker = toolMakers_.find(row.targetId);
            if (maker == toolMakers_.end()) continue;
            frame.AddConfigDialog(row.targetId, maker->second(frame), row.imageId);
        }
    }
}
