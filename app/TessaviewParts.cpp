#include "app/TessaviewParts.h"

#include <utility>

#include "app/TessaviewHistory.h"
#include "app/TessaviewServices.h"
#include "charts/qt/ChartsFromLogDlg.h"
#include "charts/qt/Cn0ChartView.h"
#include "charts/qt/DopChartView.h"
#include "charts/qt/PositionChartView.h"
#include "charts/qt/SkyMapChartView.h"
#include "charts/qt/SkyTrailChartView.h"
#include "receiversetup/qt/CConfigureAlm1BDlg.h"
#include "receiversetup/qt/CConfigureBrasketBattery.h"
#include "receiversetup/qt/CConfigureBrasketRadio.h"
#include "connection/qt/CConfigureCOMPortDlg.h"
#include "logging/qt/CConfigureLoggingDlg.h"
#include "receiversetup/qt/CConfigureNavModeDlg.h"
#include "basestation/qt/CConfigureBaseStationDlg.h"
#include "ntrip/qt/CConfigureNtripClientDlg.h"
#include "receiversetup/qt/CConfigureQJVQuickStartDlg.h"
#include "playback/qt/CConfigureSimulationDlg.h"
#include "profiles/qt/CConfigureUserProfileDlg.h"
#include "connection/qt/ConnectionPanes.h"
#include "logging/qt/LoggingPanes.h"
#include "ntrip/qt/NtripInfoPanel.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "frameapi/CatalogIds.h"
#include "frameapi/TabbedView.h"
#include "loaders/qt/CConfigureLoadFirmwareDlg.h"
#include "loaders/qt/CConfigureLoadGGM02Dlg.h"
#include "loaders/qt/CConfigureLoadGeoid99.h"
#include "loaders/qt/CConfigureLoadWebpagesDlg.h"
#include "loaders/qt/CConfigureUnifileDlg.h"
#include "loaders/qt/CConfigureUnifileProgressDlg.h"
#include "logtools/qt/CConfigureObsforgeDlg.h"
#include "logtools/qt/DumpZeph.h"
#include "platform/SteadyClock.h"
#include "shell/CDockBarTools.h"
#include "shell/CMainFrame.h"
#include "shell/MainFrameRegistry.h"
#include "shell/CMessageTab.h"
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

TessaviewParts::TessaviewParts(TessaviewServices& services)
    : windows_(services.Windows()),
      io_(services.Io()),
      logFile_(services.LogFile()),
      skyPlotTable_(services.SkyPlotTable()),
      model_(services.Model()),
      charts_(services.History().Charts()),
      prompter_(services.Windows().prompter),
      sessions_(windows_, io_.Port(), logFile_, io_.Playback(), io_.Tap()),
      receiverPort_(sessions_.ReceiverPort()) {
    // One SetViewMaker or SetToolMaker per view or tool dialog of the catalog.
    AddViews();
    AddChartViews();
    AddPostProcessingDialogs();
    AddReceiverDialogs();
}

void TessaviewParts::AddViews() {
    SetViewMaker(ViewId::kDashboard, [this](QWidget* tabHost, CMainFrame& frame) {
        return new CMessageViewDashBoard(windows_, model_, skyPlotTable_, frame, frame, frame, tabHost);
    });
    SetViewMaker(ViewId::kChannelStatus, [this](QWidget* tabHost, CMainFrame&) {
        return new CNewMessageViewChannelStatus(windows_, model_, tabHost);
    });
    SetViewMaker(ViewId::kMeasurements, [this](QWidget* tabHost, CMainFrame&) {
        return new CNewMessageViewMeas1b(windows_, model_, tabHost);
    });
    SetViewMaker(ViewId::kPvt, [this](QWidget* tabHost, CMainFrame& frame) {
        return new CNewMessageViewPvt1b(windows_, model_, frame, tabHost);
    });
    SetViewMaker(ViewId::kSkyplot, [this](QWidget* tabHost, CMainFrame&) {
        return new CNewMessageViewSkyPlot(windows_, model_, skyPlotTable_, tabHost);
    });
    SetViewMaker(ViewId::kNmea, [this](QWidget* tabHost, CMainFrame&) {
        return new CNewMessageViewNmea(windows_, model_, tabHost);
    });
    SetViewMaker(ViewId::kHelioray, [this](QWidget* tabHost, CMainFrame& frame) {
        return new CNewMessageViewHelioray(windows_, model_, frame, tabHost);
    });
    SetViewMaker(ViewId::kRawData, [this](QWidget* tabHost, CMainFrame&) {
        return new MessageViewRawData(windows_, model_, tabHost);
    });
    SetViewMaker(ViewId::kReceiverOptions, [this](QWidget* tabHost, CMainFrame& frame) {
        return new CNewMessageViewReceiverOptions(windows_, model_, MakeReceiverOptionsLoaders(frame),
                                                  tabHost);
    });
}

void TessaviewParts::AddChartViews() {
    // Every chart's "Open Log..." shows the one dialog that reads a log for them.
    auto openLog = [](CMainFrame& frame) {
        return [&frame](QWidget*) { frame.OnCommand(CommandId::kToolChartsFromLog); };
    };
    SetViewMaker(ViewId::kChartCn0, [this, openLog](QWidget* tabHost, CMainFrame& frame) {
        return new Cn0ChartView(windows_, model_, charts_, kSteadyClock, openLog(frame), tabHost);
    });
    SetViewMaker(ViewId::kChartSkyTrails, [this, openLog](QWidget* tabHost, CMainFrame& frame) {
        return new SkyTrailChartView(windows_, model_, charts_, kSteadyClock, openLog(frame), tabHost);
    });
    SetViewMaker(ViewId::kChartSkyMap, [this, openLog](QWidget* tabHost, CMainFrame& frame) {
        return new SkyMapChartView(windows_, model_, charts_, kSteadyClock, openLog(frame), tabHost);
    });
    SetViewMaker(ViewId::kChartPosition, [this, openLog](QWidget* tabHost, CMainFrame& frame) {
        return new PositionChartView(windows_, model_, charts_, kSteadyClock, openLog(frame), tabHost);
    });
    SetViewMaker(ViewId::kChartDop, [this, openLog](QWidget* tabHost, CMainFrame& frame) {
        return new DopChartView(windows_, model_, charts_, kSteadyClock, openLog(frame), tabHost);
    });
    SetToolMaker(ToolId::kChartsFromLog,
                 [this](CMainFrame& frame) { return new ChartsFromLogDlg(windows_.router, charts_, &frame); });
}

ReceiverOptionsLoaders TessaviewParts::MakeReceiverOptionsLoaders(CMainFrame& frame) {
    ReceiverOptionsLoaders loaders;
    loaders.makeFirmwareLoader = [this](QWidget* parent) -> QDialog* {
        return new CConfigureLoadFirmwareDlg(windows_, sessions_.Loader(), receiverPort_, kSteadyClock, parent);
    };
    loaders.makeWebpageLoader = [this](QWidget* parent) -> QDialog* {
        return new CConfigureLoadWebpagesDlg(windows_, sessions_.Loader(), receiverPort_, kSteadyClock, parent);
    };
    loaders.makeGravityModelLoader = [this](QWidget* parent) -> QDialog* {
        return new CConfigureLoadGGM02Dlg(windows_, sessions_.Loader(), kSteadyClock, parent);
    };
    loaders.makeUserGeoidLoader = [this](QWidget* parent) -> QDialog* {
        return new CConfigureLoadGeoid99(windows_, sessions_.Loader(), kSteadyClock, parent);
    };
    // The multi-image run is a window of its own that searches, downloads and closes itself; while
    // the download runs, the download window shows it.
    loaders.runMultiImageLoader = [this, &frame](const QString& path, QWidget* parent) {
        QDialog* run = nullptr;
        if (sessions_.Unifile().Running())
            run = new CConfigureUnifileProgressDlg(windows_, sessions_.Unifile(), {}, frame, receiverPort_, parent);
        else
            run = new CConfigureUnifileDlg(windows_, path, sessions_.Connection(), frame,
                                           receiverPort_, sessions_.Unifile(), parent);
        run->setAttribute(Qt::WA_DeleteOnClose);
        run->show();
    };
    return loaders;
}

void TessaviewParts::AddPostProcessingDialogs() {
    SetToolMaker(ToolId::kDataParsing, [this](CMainFrame& frame) { return new DumpZeph(windows_, &frame); });
    SetToolMaker(ToolId::kRinex, [this](CMainFrame& frame) {
        return new CConfigureObsforgeDlg(windows_, frame.GetProfileStore(), &frame);
    });
    SetToolMaker(ToolId::kSimulation, [this](CMainFrame& frame) {
        return new CConfigureSimulationDlg(windows_, sessions_.Playback(), frame, &frame);
    });
}

void TessaviewParts::AddReceiverDialogs() {
    SetToolMaker(ToolId::kAlmanac, [this](CMainFrame& frame) {
        return new CConfigureAlm1BDlg(windows_, sessions_.Almanac(), &frame);
    });
    SetToolMaker(ToolId::kQuickStart, [this](CMainFrame& frame) {
        return new CConfigureQJVQuickStartDlg(windows_, sessions_.QuickStart(), &frame);
    });
    SetToolMaker(ToolId::kNavigationModes,
                 [this](CMainFrame& frame) { return new CConfigureNavModeDlg(windows_, &frame); });
    SetToolMaker(ToolId::kRadio, [this](CMainFrame& frame) {
        return new CConfigureBrasketRadio(windows_, kSteadyClock, &frame);
    });
    SetToolMaker(ToolId::kBatteries,
                 [this](CMainFrame& frame) { return new CConfigureBrasketBattery(windows_, frame, &frame); });
    SetToolMaker(ToolId::kNtripClient, [this](CMainFrame& frame) {
        TessaviewNtrip& ntrip = sessions_.Ntrip();
        return new CConfigureNtripClientDlg(windows_, ntrip.Client(), ntrip.SourcetableFetch(),
                                            sessions_.NtripSecrets(), ntrip.Position(),
                                            frame.GetProfileStore(), kSteadyClock, &frame);
    });
    SetToolMaker(ToolId::kBaseStation, [this](CMainFrame& frame) {
        TessaviewBaseStation& base = sessions_.Base();
        return new CConfigureBaseStationDlg(base.Session(), base, base, sessions_.BaseSecrets(),
                                            frame.GetProfileStore(), &frame);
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
    // The panes follow the sessions for as long as the frame lives, dialogs or not.
    new ConnectionPanes(sessions_.Connection(), frame, &frame);
    new LoggingPanes(sessions_.Logging(), frame, &frame);
    new NtripInfoPanel(sessions_.Ntrip().Client(), kSteadyClock, frame, &frame);
    connectionDialog_ =
        new CConfigureCOMPortDlg(windows_, sessions_.Connection(), frame.GetProfileStore(), frame, &frame);
    connectionDialog_->AddShareButton(sessions_.Share(), &sessions_.Gpsd());
    band.SetConnectionDialog(connectionDialog_.data());
    loggingDialog_ = new CConfigureLoggingDlg(windows_, sessions_.Logging(), frame, &frame);
    band.SetLoggingDialog(loggingDialog_.data());
    band.SetProfileDialog(new CConfigureUserProfileDlg(windows_, sessions_.Profiles(), &frame));
}

void TessaviewParts::CreateViewsAndTools(CMainFrame& frame) {
    frame_ = &frame;
    frame.SetPlaybackStateSource(&sessions_.Playback());
    for (const ViewToolCatalog::Row& row : ViewToolCatalog::Rows()) {
        if (row.kind == ViewToolCatalog::Kind::View) {
            auto maker = viewMakers_.find(row.targetId);
            if (maker == viewMakers_.end()) continue;
            frame.AddView(row.targetId, maker->second(frame.GetTabHost(), frame));
            // The dashboard has no view item: it is shown at once, as the first tab.
            if (row.targetId == ViewId::kDashboard)
                MainFrameRegistry::SendShowMessageView(frame.FindView(row.targetId), true);
        } else {
            auto maker = toolMakers_.find(row.targetId);
            if (maker == toolMakers_.end()) continue;
            frame.AddConfigDialog(row.targetId, maker->second(frame), row.imageId);
        }
    }
}
