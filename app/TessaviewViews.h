#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "model/ReceiverWindowServices.h"
#include "shell/ViewCatalogEntry.h"
#include "shell/ViewToolCatalog.h"
#include "views/ReceiverOptionsLoaders.h"

class ChartHistorySource;
class Clock;
class CMainFrame;
class ReceiverModel;
class SkyPlotSatelliteTable;
class TabbedView;

// What a view's maker is given: the program's services the views use, the frame the view reports
// to (as ViewNavigator, StatusPanes, InfoPanelTexts) and the tab host, the view's parent.
struct ViewMakerContext {
    const ReceiverWindowServices& windows;
    ReceiverModel& model;
    SkyPlotSatelliteTable& skyPlotTable;
    // The loaders the receiver-options view opens.
    std::function<ReceiverOptionsLoaders()> receiverOptionsLoaders;
    // What the charts show, the clock that paces their redraws, and how they open a log for it.
    ChartHistorySource& charts;
    const Clock& clock;
    std::function<void(QWidget*)> openChartLog;
    CMainFrame& frame;
    QWidget* tabHost;
};

// The program's message views, one row each in creation order: ids, texts, image and maker.
// Adding a view is adding a row here.
class TessaviewViews {
  public:
    struct Row {
        ViewCatalogEntry entry;
        TabbedView* (*make)(const ViewMakerContext& context);
        // Made the first time it is opened rather than with the frame: a view that keeps nothing of
        // its own and shows what was recorded while it did not exist.
        bool madeWhenOpened = false;
    };

    static const std::vector<Row>& Rows();
    // The row of the view id; null when none.
    static const Row* Find(int viewId);
    // What the frame shows of them.
    static std::vector<ViewCatalogEntry> Entries();
    // The program's catalog: these views, then the tool dialogs.
    static const ViewToolCatalog& Catalog();
};
