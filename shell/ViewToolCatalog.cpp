#include "shell/ViewToolCatalog.h"

#include "frameapi/CatalogIds.h"

namespace {

constexpr int kDetailedViews = 0;
constexpr int kPostProcessing = 1;
constexpr int kReceiverSetup = 2;
constexpr int kNoSection = -1;

using Kind = ViewToolCatalog::Kind;

}  // namespace

const std::vector<ViewToolCatalog::Section>& ViewToolCatalog::Sections() {
    static const std::vector<Section> sections = {
        {"Detailed &Views", TaskItemId::kGroupDetailedViews},
        {"&Post Processing", TaskItemId::kGroupPostProcessing},
        {"Receiver &Setup", TaskItemId::kGroupReceiverSetup},
    };
    return sections;
}

const std::vector<ViewToolCatalog::Row>& ViewToolCatalog::Rows() {
    using namespace CommandId;
    static const std::vector<Row> rows = {
        // The dashboard has neither a menu item nor a pane item: it is shown at start-up.
        {Kind::View, "CMessageViewDashBoard", ViewId::kDashboard, kNoSection, 0, nullptr, 0, -1},
        {Kind::View, "CNewMessageViewPvt1b", ViewId::kPvt, kDetailedViews, kViewPvt,
         "Position, Velocity, Time", TaskItemId::kPvt, -1},
        {Kind::View, "CNewMessageViewHelioray", ViewId::kHelioray, kDetailedViews, kViewHelioray, "Helioray",
         TaskItemId::kHelioray, -1},
        {Kind::View, "CNewMessageViewChannelStatus", ViewId::kChannelStatus, kDetailedViews,
         kViewChannelStatus, "Channel Status", TaskItemId::kChannelStatus, -1},
        {Kind::View, "CNewMessageViewMeas1b", ViewId::kMeasurements, kDetailedViews, kViewMeasurements,
         "Measurements", TaskItemId::kMeasurements, -1},
        {Kind::View, "CNewMessageViewReceiverOptions", ViewId::kReceiverOptions, kDetailedViews,
         kViewReceiverOptions, "Receiver Options", TaskItemId::kReceiverOptions, -1},
        {Kind::View, "CNewMessageViewSkyPlot", ViewId::kSkyplot, kDetailedViews, kViewSkyplot, "Skyplot",
         TaskItemId::kSkyplot, -1},
        {Kind::View, "CNewMessageViewNmea", ViewId::kNmea, kDetailedViews, kViewNmea, "NMEA",
         TaskItemId::kNmea, -1},
        {Kind::View, "MessageViewRawData", ViewId::kRawData, kDetailedViews, kViewRawData, "View Raw Data",
         TaskItemId::kRawData, -1},
        // The charts of the receiver's history: menu items only.
        {Kind::View, "Cn0ChartView", ViewId::kChartCn0, kDetailedViews, kViewChartCn0, "C/N0 over Time", 0, -1},
        {Kind::View, "SkyTrailChartView", ViewId::kChartSkyTrails, kDetailedViews, kViewChartSkyTrails,
         "Sky Plot with Trails", 0, -1},
        {Kind::View, "SkyMapChartView", ViewId::kChartSkyMap, kDetailedViews, kViewChartSkyMap,
         "Sky Map of C/N0 and Multipath", 0, -1},
        {Kind::View, "PositionChartView", ViewId::kChartPosition, kDetailedViews, kViewChartPosition,
         "Position Scatter", 0, -1},
        {Kind::View, "DopChartView", ViewId::kChartDop, kDetailedViews, kViewChartDop, "DOP and Satellites Used", 0,
         -1},
        {Kind::Tool, "DumpZeph", ToolId::kDataParsing, kPostProcessing, kToolDataParsing, "Data Parsing",
         TaskItemId::kDataParsing, ToolImageId::kDataParsing},
        {Kind::Tool, "CConfigureSimulationDlg", ToolId::kSimulation, kPostProcessing, kToolSimulation,
         "Simulation", TaskItemId::kSimulation, ToolImageId::kPlayback},
        {Kind::Tool, "ChartsFromLogDlg", ToolId::kChartsFromLog, kPostProcessing, kToolChartsFromLog,
         "Charts from a Log File...", 0, ToolImageId::kPlayback},
        {Kind::Tool, "CConfigureAlm1BDlg", ToolId::kAlmanac, kPostProcessing, kToolAlmanac, "Almanac",
         TaskItemId::kAlmanac, ToolImageId::kPlayback},
        {Kind::Tool, "CConfigureObsforgeDlg", ToolId::kRinex, kPostProcessing, kToolRinex,
         "RINEX File Processing", TaskItemId::kRinex, ToolImageId::kRinex},
        {Kind::Tool, "CConfigureQJVQuickStartDlg", ToolId::kQuickStart, kReceiverSetup, kToolQuickStart,
         "Helioray QuickStart", TaskItemId::kQuickStart, ToolImageId::kQuickStart},
        {Kind::Tool, "CConfigureNavModeDlg", ToolId::kNavigationModes, kReceiverSetup, kToolNavigationModes,
         "Navigation Modes", TaskItemId::kNavigationModes, ToolImageId::kNavigationModes},
        {Kind::Tool, "CConfigureBrasketRadio", ToolId::kRadio, kReceiverSetup, kToolRadio,
         "Configure KM-7410 Radio", TaskItemId::kRadio, ToolImageId::kRadio},
        {Kind::Tool, "CConfigureBrasketBattery", ToolId::kBatteries, kReceiverSetup, kToolBatteries,
         "Monitor KM-7410 Batteries", TaskItemId::kBatteries, ToolImageId::kBatteries},
        {Kind::Tool, "CConfigureNtripClientDlg", ToolId::kNtripClient, kReceiverSetup, kToolNtripClient,
         "NTRIP Client", TaskItemId::kNtripClient, ToolImageId::kNtripClient},
        {Kind::Tool, "CConfigureBaseStationDlg", ToolId::kBaseStation, kReceiverSetup, kToolBaseStation,
         "Base Station", TaskItemId::kBaseStation, ToolImageId::kBaseStation},
    };
    return rows;
}

const ViewToolCatalog::Row* ViewToolCatalog::FindByCommand(int command) {
    if (command == 0) return nullptr;
    for (const Row& row : Rows())
        if (row.menuCommand == command) return &row;
    return nullptr;
}

const ViewToolCatalog::Row* ViewToolCatalog::FindByTaskItem(int item) {
    if (item == 0) return nullptr;
    for (const Row& row : Rows())
        if (row.taskItem == item) return &row;
    return nullptr;
}

const ViewToolCatalog::Row* ViewToolCatalog::FindByTarget(Kind kind, int targetId) {
    for (const Row& row : Rows())
        if (row.kind == kind && row.targetId == targetId) return &row;
    return nullptr;
}

std::vector<const ViewToolCatalog::Row*> ViewToolCatalog::RowsOf(int section) {
    std::vector<const Row*> rows;
    for (const Row& row : Rows())
        if (row.section == section) rows.push_back(&row);
    return rows;
}

const std::vector<int>& ViewToolCatalog::TaskImageStrip() {
    using namespace TaskItemId;
    // The order of the artwork's strip, not of the rows; the NTRIP client's and the base station's images come after it.
    static const std::vector<int> strip = {
        kPvt,   kHelioray,  kChannelStatus, kMeasurements, kReceiverOptions, kSkyplot,
        kNmea,  kRawData,   kDataParsing,   kSimulation,   kQuickStart,      kNavigationModes,
        kRinex, kBatteries, kRadio,         kSpareImage1,  kSpareImage2,     kAlmanac,
        kNtripClient, kBaseStation};
    return strip;
}
