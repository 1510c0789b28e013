#include "app/TessaviewParts.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/TessaviewHistory.h"
#include "app/TessaviewServices.h"
#include "app/TessaviewViews.h"
#include "charts/qt/ChartsFromLogDlg.h"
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
    // One SetToolMaker per tool dialog of the catalog; the views' makers are their rows'.
    AddPostProcessingDialogs();
    AddReceiverDialogs();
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
    SetToolMaker(ToolId::kChartsFromLog,
                 [this](CMainFrame& frame) { return new ChartsFromLogDlg(windows_.router, charts_, &frame); });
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

bool TessaviewParts::IsMadeWhenOpened(int toolId) {
    // The large dialogs that only show their session or a job started in them, and read their
    // settings when made.
    static constexpr int kMadeWhenOpened[] = {ToolId::kDataParsing, ToolId::kRinex, ToolId::kNtripClient,
                                              ToolId::kBaseStation, ToolId::kChartsFromLog};
    return std::find(std::begin(kMadeWhenOpened), std::end(kMadeWhenOpened), toolId) !=
           std::end(kMadeWhenOpened);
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
    loggingDialog_->AttachLiveRinex(sessions_.LiveRinex(), frame.GetProfileStore());
    band.SetLoggingDialog(loggingDialog_.data());
    band.SetProfileDialog(new CConfigureUserProfileDlg(windows_, sessions_.Profiles(), &frame));
}

std::vector<ViewCatalogEntry> TessaviewParts::Views() const { return TessaviewViews::Entries(); }

TabbedView* TessaviewParts::MakeView(int viewId, CMainFrame& frame) {
    auto maker = viewMakers_.find(viewId);
    if (maker != viewMakers_.end()) return maker->second(frame.GetTabHost(), frame);
    const TessaviewViews::Row* row = TessaviewViews::Find(viewId);
    if (row == nullptr) return nullptr;
    // Every chart's "Open Log..." shows the one dialog that reads a log for them.
    const ViewMakerContext context{windows_,
                                   model_,
                                   skyPlotTable_,
                                   [this, &frame] { return MakeReceiverOptionsLoaders(frame); },
                                   charts_,
                                   kSteadyClock,
                                   [&frame](QWidget*) { frame.OnCommand(CommandId::kToolChartsFromLog); },
                                   frame,
                                   frame.GetTabHost()};
    return row->make(context);
}

void TessaviewParts::CreateViewsAndTools(CMainFrame& frame) {
    frame_ = &frame;
    frame.SetPlaybackStateSource(&sessions_.Playback());
    for (const ViewToolCatalog::Row& row : frame.Catalog().Rows()) {
        if (row.kind == ViewToolCatalog::Kind::View) {
            const TessaviewViews::Row* viewRow = TessaviewViews::Find(row.targetId);
            if (viewRow != nullptr && viewRow->madeWhenOpened) {
                const int viewId = row.targetId;
                frame.AddViewWhenOpened(viewId, [this, &frame, viewId] { return MakeView(viewId, frame); });
                continue;
            }
            TabbedView* view = MakeView(row.targetId, frame);
            if (view == nullptr) continue;
            frame.AddView(row.targetId, view);
            // A view with no menu item (the dashboard) is shown at once, as the first tab.
            if (row.menuCommand == 0) MainFrameRegistry::SendShowMessageView(view, true);
        } else {
            auto maker = toolMakers_.find(row.targetId);
            if (maker == toolMakers_.end()) continue;
            if (IsMadeWhenOpened(row.targetId)) {
                ToolMaker make = maker->second;
                frame.AddConfigDialogWhenOpened(
                    row.targetId, [make, &frame] { return make(frame); }, row.imageId);
                continue;
            }
            frame.AddConfigDialog(row.targetId, maker->second(frame), row.imageId);
        }
    }
}
