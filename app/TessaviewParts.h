#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

#include "app/TessaviewSessions.h"
#include "model/ReceiverWindowServices.h"
#include "shell/MainFrameParts.h"
#include "shell/ViewCatalogEntry.h"
#include "views/ReceiverOptionsLoaders.h"

class CConfigureCOMPortDlg;
class ChartHistorySource;
class CConfigureLoggingDlg;
class CMessageTab;
class CQZTFlexIOConfigurator;
class LogFileDevice;
class Prompter;
class QWidget;
class SkyPlotSatelliteTable;
class TabbedView;
class ReceiverModel;
class TessaviewServices;
class ViewNavigator;

// The program's composition: the views of TessaviewViews, each made by its row's maker, and one
// maker per tool dialog, called in catalog order when the frame is made (a view made when opened:
// the first time it is shown or looked for). A view's maker gets the message tab host as the
// view's parent and the frame it reports to; a tool's maker gets the frame (its dialogs' parent). The frame
// asks the playback session for the playback's state.
class TessaviewParts final : public MainFrameParts {
  public:
    using ViewMaker = std::function<TabbedView*(QWidget* tabHost, CMainFrame& frame)>;
    using ToolMaker = std::function<QDialog*(CMainFrame& frame)>;

    // The made frame as one who drives the whole program sees it: the main window, where its views
    // are shown and the tab host that holds them.
    struct FrameWindow {
        QWidget* window = nullptr;
        ViewNavigator* views = nullptr;
        CMessageTab* tabs = nullptr;
    };

    // With the makers of every view and tool dialog of the catalog, on the program's services,
    // which outlive the parts.
    explicit TessaviewParts(TessaviewServices& services);
    // The makers hold on to this object.
    TessaviewParts(const TessaviewParts&) = delete;
    TessaviewParts& operator=(const TessaviewParts&) = delete;

    // Replaces the maker of a catalog row.
    void SetViewMaker(int viewId, ViewMaker maker);
    void SetToolMaker(int toolId, ToolMaker maker);

    // The sessions the tools band's dialogs show, and the frame's close ends.
    TessaviewSessions& Sessions() { return sessions_; }
    // The tools band's connection and logging dialogs; null until the frame is made and after it goes.
    CConfigureCOMPortDlg* ConnectionDialog() const;
    CConfigureLoggingDlg* LoggingDialog() const;
    // All null until the frame has made its views, and after it goes.
    FrameWindow MadeFrame() const;

    std::vector<ViewCatalogEntry> Views() const override;
    void CreateToolsBandDialogs(CMainFrame& frame, CDockBarTools& band) override;
    void CreateViewsAndTools(CMainFrame& frame) override;

  private:
    // Whether the tool's dialog is made the first time it is opened rather than with the frame.
    static bool IsMadeWhenOpened(int toolId);
    // The view of the row: by the maker set for it, else by the row's own; null with neither.
    TabbedView* MakeView(int viewId, CMainFrame& frame);
    // The loaders the receiver-options view opens.
    ReceiverOptionsLoaders MakeReceiverOptionsLoaders(CMainFrame& frame);
    void AddPostProcessingDialogs();
    // The tool dialogs that talk to the receiver: almanac, quick start, navigation modes, radio, batteries
    // and the NTRIP client.
    void AddReceiverDialogs();

    // What every receiver window is given.
    const ReceiverWindowServices windows_;
    // The I/O layer, for the wider roles of the connection, playback and loader dialogs and sessions.
    CQZTFlexIOConfigurator& io_;
    LogFileDevice& logFile_;
    SkyPlotSatelliteTable& skyPlotTable_;
    ReceiverModel& model_;
    ChartHistorySource& charts_;
    Prompter& prompter_;
    TessaviewSessions sessions_;
    // The program's one record of the serial port the connection session opened.
    ReceiverPortSettings& receiverPort_;
    QPointer<CConfigureCOMPortDlg> connectionDialog_;
    QPointer<CConfigureLoggingDlg> loggingDialog_;
    QPointer<CMainFrame> frame_;
    std::map<int, ViewMaker> viewMakers_;
    std::map<int, ToolMaker> toolMakers_;
};
