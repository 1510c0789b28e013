#include "app/TessaviewViews.h"

#include <QColor>

#include "charts/qt/Cn0ChartView.h"
#include "charts/qt/DopChartView.h"
#include "charts/qt/PositionChartView.h"
#include "charts/qt/SkyMapChartView.h"
#include "charts/qt/SkyTrailChartView.h"
#include "frameapi/CatalogIds.h"
#include "shell/CMainFrame.h"
#include "views/CMessageViewDashBoard.h"
#include "views/CNewMessageViewChannelStatus.h"
#include "views/CNewMessageViewHelioray.h"
#include "views/CNewMessageViewMeas1b.h"
#include "views/CNewMessageViewNmea.h"
#include "views/CNewMessageViewPvt1b.h"
#include "views/CNewMessageViewReceiverOptions.h"
#include "views/CNewMessageViewSkyPlot.h"
#include "views/MessageViewRawData.h"
#include "widgets/CShellArtwork.h"

namespace {

using Glyph = CShellArtwork::Glyph;
using Context = ViewMakerContext;

}  // namespace

const std::vector<TessaviewViews::Row>& TessaviewViews::Rows() {
    using namespace CommandId;
    static const std::vector<Row> rows = {
        // Neither a menu item nor a "Views" item: it is shown at start-up, as the first tab.
        {{ViewId::kDashboard, "CMessageViewDashBoard", "Receiver summary\nDashboard", 0, nullptr, 0, nullptr},
         [](const Context& c) -> TabbedView* {
             return new CMessageViewDashBoard(c.windows, c.model, c.skyPlotTable, c.frame, c.frame, c.frame,
                                              c.tabHost);
         }},
        {{ViewId::kPvt, "CNewMessageViewPvt1b", "Position, velocity and time\nPVT", kViewPvt,
          "Position, Velocity, Time", TaskItemId::kPvt,
          [] { return CShellArtwork::LargeImage(Glyph::Position, QColor(32, 74, 135)); }},
         [](const Context& c) -> TabbedView* {
             return new CNewMessageViewPvt1b(c.windows, c.model, c.frame, c.tabHost);
         }},
        {{ViewId::kHelioray, "CNewMessageViewHelioray", "Correction service\nHelioray", kViewHelioray,
          "Helioray", TaskItemId::kHelioray,
          [] { return CShellArtwork::LargeImage(Glyph::Satellite, QColor(196, 160, 0)); }},
         [](const Context& c) -> TabbedView* {
             return new CNewMessageViewHelioray(c.windows, c.model, c.frame, c.tabHost);
         }},
        {{ViewId::kChannelStatus, "CNewMessageViewChannelStatus", "Tracking channels\nChannel Status",
          kViewChannelStatus, "Channel Status", TaskItemId::kChannelStatus,
          [] { return CShellArtwork::LargeImage(Glyph::Bars, QColor(78, 154, 6)); }},
         [](const Context& c) -> TabbedView* {
             return new CNewMessageViewChannelStatus(c.windows, c.model, c.tabHost);
         }},
        {{ViewId::kMeasurements, "CNewMessageViewMeas1b", "Raw measurements\nMEAS1B", kViewMeasurements,
          "Measurements", TaskItemId::kMeasurements,
          [] { return CShellArtwork::LargeImage(Glyph::Wave, QColor(92, 53, 102)); }},
         [](const Context& c) -> TabbedView* {
             return new CNewMessageViewMeas1b(c.windows, c.model, c.tabHost);
         }},
        {{ViewId::kReceiverOptions, "CNewMessageViewReceiverOptions",
          "Receiver options and uploads\nReceiver Options", kViewReceiverOptions, "Receiver Options",
          TaskItemId::kReceiverOptions,
          [] { return CShellArtwork::LargeImage(Glyph::Sliders, QColor(143, 89, 2)); }},
         [](const Context& c) -> TabbedView* {
             return new CNewMessageViewReceiverOptions(c.windows, c.model, c.receiverOptionsLoaders(),
                                                       c.tabHost);
         }},
        {{ViewId::kSkyplot, "CNewMessageViewSkyPlot", "Satellite sky plot\nSkyplot", kViewSkyplot, "Skyplot",
          TaskItemId::kSkyplot, [] { return CShellArtwork::LargeImage(Glyph::Sky, QColor(52, 101, 164)); }},
         [](const Context& c) -> TabbedView* {
             return new CNewMessageViewSkyPlot(c.windows, c.model, c.skyPlotTable, c.tabHost);
         }},
        {{ViewId::kNmea, "CNewMessageViewNmea", "NMEA output rates\nNMEA", kViewNmea, "NMEA",
          TaskItemId::kNmea, [] { return CShellArtwork::LargeImage(Glyph::Lines, QColor(85, 87, 83)); }},
         [](const Context& c) -> TabbedView* {
             return new CNewMessageViewNmea(c.windows, c.model, c.tabHost);
         }},
        {{ViewId::kRawData, "MessageViewRawData", "Receiver byte stream\nView Raw Data", kViewRawData,
          "View Raw Data", TaskItemId::kRawData,
          [] { return CShellArtwork::LargeImage(Glyph::Bytes, QColor(46, 52, 54)); }},
         [](const Context& c) -> TabbedView* {
             return new MessageViewRawData(c.windows, c.model, c.tabHost);
         }},
        // The charts of the receiver's history.
        {{ViewId::kChartCn0, "Cn0ChartView", "C/N0 of each signal over time\nC/N0 over Time", kViewChartCn0,
          "C/N0 over Time", TaskItemId::kChartCn0,
          [] { return CShellArtwork::LargeImage(Glyph::Wave, QColor(164, 0, 0)); }},
         [](const Context& c) -> TabbedView* {
             return new Cn0ChartView(c.windows, c.model, c.charts, c.clock, c.openChartLog, c.tabHost);
         },
         true},
        {{ViewId::kChartSkyTrails, "SkyTrailChartView", "Satellite tracks over the span\nSky Plot with Trails",
          kViewChartSkyTrails, "Sky Plot with Trails", TaskItemId::kChartSkyTrails,
          [] { return CShellArtwork::LargeImage(Glyph::Sky, QColor(32, 74, 135)); }},
         [](const Context& c) -> TabbedView* {
             return new SkyTrailChartView(c.windows, c.model, c.charts, c.clock, c.openChartLog, c.tabHost);
         },
         true},
        {{ViewId::kChartSkyMap, "SkyMapChartView", "Mean C/N0 and multipath by direction\nSky Map",
          kViewChartSkyMap, "Sky Map of C/N0 and Multipath", TaskItemId::kChartSkyMap,
          [] { return CShellArtwork::LargeImage(Glyph::Globe, QColor(78, 154, 6)); }},
         [](const Context& c) -> TabbedView* {
             return new SkyMapChartView(c.windows, c.model, c.charts, c.clock, c.openChartLog, c.tabHost);
         },
         true},
        {{ViewId::kChartPosition, "PositionChartView",
          "Position scatter and east, north, up over time\nPosition Scatter", kViewChartPosition,
          "Position Scatter", TaskItemId::kChartPosition,
          [] { return CShellArtwork::LargeImage(Glyph::Compass, QColor(117, 80, 123)); }},
         [](const Context& c) -> TabbedView* {
             return new PositionChartView(c.windows, c.model, c.charts, c.clock, c.openChartLog, c.tabHost);
         },
         true},
        {{ViewId::kChartDop, "DopChartView", "DOP and satellites used over time\nDOP and Satellites",
          kViewChartDop, "DOP and Satellites Used", TaskItemId::kChartDop,
          [] { return CShellArtwork::LargeImage(Glyph::Bars, QColor(206, 92, 0)); }},
         [](const Context& c) -> TabbedView* {
             return new DopChartView(c.windows, c.model, c.charts, c.clock, c.openChartLog, c.tabHost);
         },
         true},
    };
    return rows;
}

const TessaviewViews::Row* TessaviewViews::Find(int viewId) {
    for (const Row& row : Rows())
        if (row.entry.viewId == viewId) return &row;
    return nullptr;
}

std::vector<ViewCatalogEntry> TessaviewViews::Entries() {
    std::vector<ViewCatalogEntry> entries;
    for (const Row& row : Rows()) entries.push_back(row.entry);
    return entries;
}

const ViewToolCatalog& TessaviewViews::Catalog() {
    static const ViewToolCatalog catalog(Entries());
    return catalog;
}
