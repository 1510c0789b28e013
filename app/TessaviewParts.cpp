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
    // One SetViewMaker or SetToolMaker per view or tool dialog as it becomes part of the program.
    SetViewMaker(ViewId::kDashboard, [](QWidget* tabHost, CMainFrame& frame) {
        return new CMessageViewDashBoard(tabHost, nullptr, frame, frame, frame);
    });
    SetViewMaker(ViewId::kChannelStatus,
                 [](QWidget* tabHost, CMainFrame&) { return new CNewMessageViewChannelStatus(tabHost); });
    SetViewMaker(ViewId::kMeasurements,
                 [](QWidget* tabHost, CMainFrame&) { return new CNewMessageViewMeas1b(tabHost); });
    SetViewMaker(ViewId::kPvt, [](QWidget* tabHost, CMainFrame& frame) {
        auto* pvt = new CNewMessageViewPvt1b(tabHost);
        QObject::connect(pvt, &CNewMessageViewPvt1b::InfoCorrections, &frame, &CMainFrame::SetInfoCorrections);
        QObject::connect(pvt, &CNewMessageViewPvt1b::InfoAgeLimit, &frame, &CMainFrame::SetInfoAgeLimit);
        return pvt;
    });
    SetViewMaker(ViewId::kSkyplot, [](QWidget* tabHost, CMainFrame&) { return new CNewMessageViewSkyPlot(tabHost); });
    SetViewMaker(ViewId::kNmea, [](QWidget* tabHost, CMainFrame&) { return new CNewMessageViewNmea(tabHost); });
    SetViewMaker(ViewId::kHelioray, [](QWidget* tabHost, CMainFrame& frame) {
        auto* helioray = new CNewMessageViewHelioray(tabHost);
        helioray->SetViewFinder([&frame](int viewId) { return frame.FindView(viewId); });
        return helioray;
    });
    SetViewMaker(ViewId::kRawData, [](QWidget* tabHost, CMainFrame&) { return new MessageViewRawData(tabHost); });
    SetViewMaker(ViewId::kReceiverOptions, [](QWidget* tabHost, CMainFrame& frame) {
        ReceiverOptionsLoaders loaders;
        loaders.makeGravityModelLoader = [](QWidget* parent) -> QDialog* {
            return new CConfigureLoadGGM02Dlg(parent, *CQZTFlexIOConfigurator::GetInstance(), kSteadyClock);
        };
        loaders.makeUserGeoidLoader = [](QWidget* parent) -> QDialog* {
            return new CConfigureLoadGeoid99(parent, *CQZTFlexIOConfigurator::GetInstance(), kSteadyClock);
        };
        // The multi-image run is a window of its own that searches, downloads and closes itself.
        loaders.runMultiImageLoader = [&frame](const QString& path, QWidget* parent) {
            auto* run = new CConfigureUnifileDlg(path, frame, frame, *CQZTFlexIOConfigurator::GetInstance(),
                                                 kSteadyClock, parent);
            run->setAttribute(Qt::WA_DeleteOnClose);
            run->show();
        };
        return new CNewMessageViewReceiverOptions(tabHost, kSteadyClock, std::move(loaders));
    });
    SetToolMaker(ToolId::kDataParsing,
                 [](CMainFrame& frame) { return new DumpZeph(&frame, *CQZTFlexIOConfigurator::GetInstance()); });
    SetToolMaker(ToolId::kRinex, [](CMainFrame& frame) {
        return new CConfigureObsforgeDlg(&frame, *CQZTFlexIOConfigurator::GetInstance());
    });
    SetToolMaker(ToolId::kSimulation, [](CMainFrame& frame) {
        auto* playback = new CConfigureSimulationDlg(&frame, frame, *CQZTFlexIOConfigurator::GetInstance());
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
        return new CConfigureBrasketBattery(*CQZTFlexIOConfigurator::GetInstance(), frame, &frame);
    });
}

void TessaviewParts::SetViewMaker(int viewId, ViewMaker maker) { viewMakers_[viewId] = std::move(maker); }

void TessaviewParts::SetToolMaker(int toolId, ToolMaker maker) { toolMakers_[toolId] = std::move(maker); }

std::vector<const ViewToolCatalog::Row*> TessaviewParts::NotBuiltYet() const {
    std::vector<const ViewToolCatalog::Row*> missing;
    for (const ViewToolCatalog::Row& row : ViewToolCatalog::Rows()) {
        const bool built = row.kind == ViewToolCatalog::Kind::View ? viewMakers_.count(row.targetId) != 0
                                                                   : toolMakers_.count(row.targetId) != 0;
        if (!built) missing.push_back(&row);
    }
    return missing;
}

void TessaviewParts::CreateToolsBandDialogs(CMainFrame& frame, CDockBarTools& band) {
    band.SetConnectionDialog(
        new CConfigureCOMPortDlg(&frame, frame, frame, frame, *CQZTFlexIOConfigurator::GetInstance(), kSteadyClock));
    static const SystemLocalClock localClock;
    band.SetLoggingDialog(
        new CConfigureLoggingDlg(&frame, frame, frame, *CQZTFlexIOConfigurator::GetInstance(), localClock));
    band.SetProfileDialog(
        new CConfigureUserProfileDlg(*CQZTFlexIOConfigurator::GetInstance(), kSteadyClock, frame, &frame));
}

void TessaviewParts::CreateViewsAndTools(CMainFrame& frame) {
    for (const ViewToolCatalog::Row& row : ViewToolCatalog::Rows()) {
        if (row.kind == ViewToolCatalog::Kind::View) {
            auto maker = viewMakers_.find(row.targetId);
            if (maker == viewMakers_.end()) continue;
            frame.AddView(row.targetId, maker->second(frame.GetTabHost(), frame));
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
