#include "shell/ViewToolCatalog.h"

#include <QColor>

#include "frameapi/CatalogIds.h"
#include "widgets/CShellArtwork.h"

namespace {

constexpr int kDetailedViews = 0;
constexpr int kPostProcessing = 1;
constexpr int kReceiverSetup = 2;
constexpr int kNoSection = -1;

using Kind = ViewToolCatalog::Kind;
using Row = ViewToolCatalog::Row;

const std::vector<Row>& ToolRows() {
    using namespace CommandId;
    static const std::vector<Row> rows = {
        {Kind::Tool, "DumpZeph", ToolId::kDataParsing, kPostProcessing, kToolDataParsing, "Data Parsing",
         TaskItemId::kDataParsing, ToolImageId::kDataParsing, nullptr, nullptr},
        {Kind::Tool, "CConfigureSimulationDlg", ToolId::kSimulation, kPostProcessing, kToolSimulation,
         "Simulation", TaskItemId::kSimulation, ToolImageId::kPlayback, nullptr, nullptr},
        {Kind::Tool, "ChartsFromLogDlg", ToolId::kChartsFromLog, kPostProcessing, kToolChartsFromLog,
         "Charts from a Log File...", TaskItemId::kChartsFromLog, ToolImageId::kPlayback, nullptr,
         [] { return CShellArtwork::LargeImage(CShellArtwork::Glyph::Page, QColor(32, 74, 135)); }},
        {Kind::Tool, "CConfigureAlm1BDlg", ToolId::kAlmanac, kPostProcessing, kToolAlmanac, "Almanac",
         TaskItemId::kAlmanac, ToolImageId::kPlayback, nullptr, nullptr},
        {Kind::Tool, "CConfigureObsforgeDlg", ToolId::kRinex, kPostProcessing, kToolRinex,
         "RINEX File Processing", TaskItemId::kRinex, ToolImageId::kRinex, nullptr, nullptr},
        {Kind::Tool, "CConfigureQJVQuickStartDlg", ToolId::kQuickStart, kReceiverSetup, kToolQuickStart,
         "Helioray QuickStart", TaskItemId::kQuickStart, ToolImageId::kQuickStart, nullptr, nullptr},
        {Kind::Tool, "CConfigureNavModeDlg", ToolId::kNavigationModes, kReceiverSetup, kToolNavigationModes,
         "Navigation Modes", TaskItemId::kNavigationModes, ToolImageId::kNavigationModes, nullptr, nullptr},
        {Kind::Tool, "CConfigureBrasketRadio", ToolId::kRadio, kReceiverSetup, kToolRadio,
         "Configure KM-7410 Radio", TaskItemId::kRadio, ToolImageId::kRadio, nullptr, nullptr},
        {Kind::Tool, "CConfigureBrasketBattery", ToolId::kBatteries, kReceiverSetup, kToolBatteries,
         "Monitor KM-7410 Batteries", TaskItemId::kBatteries, ToolImageId::kBatteries, nullptr, nullptr},
        {Kind::Tool, "CConfigureNtripClientDlg", ToolId::kNtripClient, kReceiverSetup, kToolNtripClient,
         "NTRIP Client", TaskItemId::kNtripClient, ToolImageId::kNtripClient, nullptr, nullptr},
        {Kind::Tool, "CConfigureBaseStationDlg", ToolId::kBaseStation, kReceiverSetup, kToolBaseStation,
         "Base Station", TaskItemId::kBaseStation, ToolImageId::kBaseStation, nullptr, nullptr},
    };
    return rows;
}

// The tools' images in the order of the artwork's strip, with the two that belong to no item.
const std::vector<int>& ToolImageStrip() {
    using namespace TaskItemId;
    static const std::vector<int> strip = {kDataParsing, kSimulation, kQuickStart,  kNavigationModes,
                                           kRinex,       kBatteries,  kRadio,       kSpareImage1,
                                           kSpareImage2, kAlmanac,    kNtripClient, kBaseStation};
    return strip;
}

}  // namespace

ViewToolCatalog::ViewToolCatalog(const std::vector<ViewCatalogEntry>& views) {
    for (const ViewCatalogEntry& view : views) {
        rows_.push_back({Kind::View, view.className, view.viewId,
                         view.menuCommand != 0 ? kDetailedViews : kNoSection, view.menuCommand,
                         view.menuCommand != 0 ? view.caption : nullptr, view.taskItem, -1, view.title,
                         view.icon});
    }
    rows_.insert(rows_.end(), ToolRows().begin(), ToolRows().end());
}

const std::vector<ViewToolCatalog::Section>& ViewToolCatalog::Sections() {
    static const std::vector<Section> sections = {
        {"Detailed &Views", TaskItemId::kGroupDetailedViews},
        {"&Post Processing", TaskItemId::kGroupPostProcessing},
        {"Receiver &Setup", TaskItemId::kGroupReceiverSetup},
    };
    return sections;
}

const ViewToolCatalog::Row* ViewToolCatalog::FindByCommand(int command) const {
    if (command == 0) return nullptr;
    for (const Row& row : rows_)
        if (row.menuCommand == command) return &row;
    return nullptr;
}

const ViewToolCatalog::Row* ViewToolCatalog::FindByTaskItem(int item) const {
    if (item == 0) return nullptr;
    for (const Row& row : rows_)
        if (row.taskItem == item) return &row;
    return nullptr;
}

const ViewToolCatalog::Row* ViewToolCatalog::FindByTarget(Kind kind, int targetId) const {
    for (const Row& row : rows_)
        if (row.kind == kind && row.targetId == targetId) return &row;
    return nullptr;
}

std::vector<const ViewToolCatalog::Row*> ViewToolCatalog::RowsOf(int section) const {
    std::vector<const Row*> rows;
    for (const Row& row : rows_)
        if (row.section == section) rows.push_back(&row);
    return rows;
}

std::vector<int> ViewToolCatalog::TaskImageStrip() const {
    std::vector<int> strip;
    for (const Row& row : rows_)
        if (row.kind == Kind::View && row.taskItem != 0) strip.push_back(row.taskItem);
    strip.insert(strip.end(), ToolImageStrip().begin(), ToolImageStrip().end());
    // A tool that draws its own image comes after the artwork's.
    for (const Row& row : rows_)
        if (row.kind == Kind::Tool && row.taskItem != 0 && row.icon != nullptr) strip.push_back(row.taskItem);
    return strip;
}

QPixmap ViewToolCatalog::TaskImage(int id) const {
    const Row* row = FindByTaskItem(id);
    if (row != nullptr && row->icon != nullptr) return row->icon();
    return CShellArtwork::LargeImage(id);
}

QString ViewToolCatalog::ViewTabTitle(int viewId) const {
    const Row* row = FindByTarget(Kind::View, viewId);
    if (row == nullptr || row->title == nullptr) return QString();
    const QString title = QString::fromUtf8(row->title);
    return title.mid(title.lastIndexOf(QLatin1Char('\n')) + 1);
}
