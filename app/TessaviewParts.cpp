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
#include "loaders/qt/CConfigureLoadFirmwareDlg.h"
#include "loaders/qt/CConfigureLoadGGM02Dlg.h"
#include "loaders/qt/CConfigureLoadGeoid99.h"
#include "loaders/qt/CConfigureLoadWebpagesDlg.h"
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

TessaviewParts::TessaviewParts(CQZTFlexIOConfigurator& io, SkyPlotSatelliteTable& skyPlotTable,
                               GlonassChannelTable& glonassChannels, Prompter& prompter)
    : io_(io), skyPlotTable_(skyPlotTable), glonassChannels_(glonassChannels), prompter_(prompter) {
    // One SetViewMaker or SetToolMaker per view or tool dialog of the catalog.
    AddViews();
    AddPostProcessingDialogs();
    AddReceiverDialogs();
}

void TessaviewParts::AddViews() {
    SetViewMaker(ViewId::kDashboard, [this](QWidget* tabHost, CMainFrame& frame) {
        return new CMessageViewDashBoard(tabHost, io_, prompter_, skyPlotTable_, frame, frame, frame);
    });
    SetViewMaker(ViewId::kChannelStatus, [this](QWidget* tabHost, CMainFrame&) {
        return new CNewMessageViewChannelStatus(tabHost, io_, prompter_);
    });
    SetViewMaker(ViewId::kMeasurements, [this](QWidget* tabHost, CMainFrame&) {
        return new CNewMessageViewMeas1b(tabHost, io_, prompter_, glonassChannels_);
    });
    SetViewMaker(ViewId::kPvt, [this](QWidget* tabHost, CMainFrame& frame) {
        auto* pvt = new CNewMessageViewPvt1b(tabHost, io_, prompter_);
        QObject::connect(pvt, &CNewMessageViewPvt1b::InfoCorrections, &frame,
                         [&frame](const QString& text) { frame.SetInfoCorrections(text); });
        QObject::connect(pvt, &CNewMessageViewPvt1b::InfoAgeLimit, &frame,
                         [&frame](const QString& seconds) { frame.SetInfoAgeLimit(seconds); });
        return pvt;
    });
    SetViewMaker(ViewId::kSkyplot, [this](QWidget* tabHost, CMainFrame&) {
        return new CNewMessageViewSkyPlot(tabHost, io_, prompter_, skyPlotTable_);
    });
    SetViewMaker(ViewId::kNmea, [this](QWidget* tabHost, CMainFrame&) {
        return new CNewMessageViewNmea(tabHost, io_, prompter_);
    });
    SetViewMaker(ViewId::kHelioray, [this](QWidget* tabHost, CMainFrame& frame) {
        auto* helioray = new CNewMessageViewHelioray(tabHost, io_, prompter_);
        helioray->SetViewFinder([&frame](int viewId) { return frame.FindView(viewId); });
        return helioray;
    });
    SetViewMaker(ViewId::kRawData, [this](QWidget* tabHost, CMainFrame&) {
        return new MessageViewRawData(tabHost, io_, prompter_);
    });
    SetViewMaker(ViewId::kReceiverOptions, [this](QWidget* tabHost, CMainFrame& frame) {
        return new CNewMessageViewReceiverOptions(tabHost, io_, prompter_, MakeReceiverOptionsLoaders(frame));
    });
}

ReceiverOptionsLoaders TessaviewParts::MakeReceiverOptionsLoaders(CMainFrame& frame) {
    ReceiverOptionsLoaders loaders;
    loaders.makeFirmwareLoader = [this](QWidget* parent) -> QDialog* {
        return new CConfigureLoadFirmwareDlg(io_, prompter_, receiverPort_, kSteadyClock, parent);
    };
    loaders.makeWebpageLoader = [this](QWidget* parent) -> QDialog* {
        return new CConfigureLoadWebpagesDlg(io_, prompter_, receiverPort_, kSteadyClock, parent);
    };
    loaders.makeGravityModelLoader = [this](QWidget* parent) -> QDialog* {
        return new CConfigureLoadGGM02Dlg(io_, prompter_, receiverPort_, kSteadyClock, parent);
    };
    loaders.makeUserGeoidLoader = [this](QWidget* parent) -> QDialog* {
        return new CConfigureLoadGeoid99(io_, receiverPort_, prompter_, kSteadyClock, parent);
    };
    // The multi-image run is a window of its own that searches, downloads and closes itself.
    loaders.runMultiImageLoader = [this, &frame](const QString& path, QWidget* parent) {
        auto* run =
            new CConfigureUnifileDlg(path, frame, frame, io_, receiverPort_, prompter_, kSteadyClock, parent);
        run->setAttribute(Qt::WA_DeleteOnClose);
        run->show();
    };
    return loaders;
}

void TessaviewParts::AddPostProcessingDialogs() {
    SetToolMaker(ToolId::kDataParsing,
                 [this](CMainFrame& frame) { return new DumpZeph(io_, prompter_, &frame); });
    SetToolMaker(ToolId::kRinex,
                 [this](CMainFrame& frame) { return new CConfigureObsforgeDlg(io_, prompter_, &frame); });
    SetToolMaker(ToolId::kSimulation, [this](CMainFrame& frame) {
        auto* playback = new CConfigureSimulationDlg(frame, io_, prompter_, &frame);
        frame.SetPlaybackStateSource(playback);
        return playback;
    });
}

void TessaviewParts::AddReceiverDialogs() {
    SetToolMaker(ToolId::kAlmanac,
                 [this](CMainFrame& frame) { return new CConfigureAlm1BDlg(io_, prompter_, &frame); });
    SetToolMaker(ToolId::kQuickStart, [this](CMainFrame& frame) {
        return new CConfigureQJVQuickStartDlg(io_, prompter_, kSteadyClock, &frame);
    });
    SetToolMaker(ToolId::kNavigationModes,
                 [this](CMainFrame& frame) { return new CConfigureNavModeDlg(io_, prompter_, &frame); });
    SetToolMaker(ToolId::kRadio, [this](CMainFrame& frame) {
        return new CConfigureBrasketRadio(io_, prompter_, kSteadyClock, &frame);
    });
    SetToolMaker(ToolId::kBatteries, [this](CMainFrame& frame) {
        return new CConfigureBrasketBattery(io_, frame, prompter_, &frame);
    });
}

void TessaviewParts::SetViewMaker(int viewId, ViewMaker maker) { viewMakers_[viewId] = std::move(maker); }

void TessaviewParts::SetToolMaker(int toolId, ToolMaker maker) { toolMakers_[toolId] = std::move(maker); }

CConfigureCOMPortDlg* TessaviewParts::ConnectionDialog() const { return connectionDialog_; }

CConfigureLoggingDlg* TessaviewParts::LoggingDialog() const { return loggingDialog_; }

TessaviewParts::FrameWindow TessaviewParts::MadeFrame() const {
    if (!frame_) return {};
    return {frame_.data(), frame_.data(), frame_->GetTabHost()};
}

void TessaviewParts::CreateToolsBandDialogs(CMainFrame& frame, CDockBarTools& band) {
    connectionDialog_ =
        new CConfigureCOMPortDlg(frame, frame, frame, io_, receiverPort_, prompter_, kSteadyClock, &frame);
    band.SetConnectionDialog(connectionDialog_.data());
    static const SystemLocalClock localClock;
    loggingDialog_ = new CConfigureLoggingDlg(frame, frame, io_, prompter_, localClock, &frame);
    band.SetLoggingDialog(loggingDialog_.data());
    band.SetProfileDialog(
        new CConfigureUserProfileDlg(io_, frame, receiverPort_, prompter_, kSteadyClock, &frame));
}

void TessaviewParts::CreateViewsAndTools(CMainFrame& frame) {
    frame_ = &frame;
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
