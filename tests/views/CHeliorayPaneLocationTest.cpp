// The correction-satellite table is updated in place: rows stay, only changed cells change, and
// what it shows is what a pane built from the same list shows.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QTableWidget>
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "message/CZephHRSATLIST1B.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/ServiceSatelliteListPayload.h"
#include "views/CHeliorayPaneLocation.h"

namespace {

using LocatedSatellite = ListedServiceSatellite;

// Everything a cell shows.
struct ShownCell {
    QString text;
    int alignment;
    QVariant checkState;
    QVariant status;
    bool hasIcon;
    bool operator==(const ShownCell&) const = default;
};

std::vector<std::vector<ShownCell>> Shown(const QTableWidget& table) {
    std::vector<std::vector<ShownCell>> rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        std::vector<ShownCell>& row = rows.emplace_back();
        for (int c = 0; c < table.columnCount(); ++c) {
            const QTableWidgetItem* item = table.item(r, c);
            EXPECT_NE(item, nullptr) << r << "," << c;
            if (item == nullptr) return rows;
            row.push_back({item->text(), int(qvariant_cast<Qt::Alignment>(item->data(Qt::TextAlignmentRole))),
                           item->data(Qt::CheckStateRole), item->data(Qt::UserRole), !item->icon().isNull()});
        }
    }
    return rows;
}

std::vector<std::vector<QTableWidgetItem*>> Items(const QTableWidget& table) {
    std::vector<std::vector<QTableWidgetItem*>> rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        std::vector<QTableWidgetItem*>& row = rows.emplace_back();
        for (int c = 0; c < table.columnCount(); ++c) row.push_back(table.item(r, c));
    }
    return rows;
}

using CellSet = std::set<std::pair<int, int>>;

// Cells of the rows both pictures have that differ between them.
CellSet Differing(const std::vector<std::vector<ShownCell>>& before,
                  const std::vector<std::vector<ShownCell>>& after) {
    CellSet cells;
    for (size_t r = 0; r < std::min(before.size(), after.size()); ++r)
        for (size_t c = 0; c < after[r].size(); ++c)
            if (!(before[r][c] == after[r][c])) cells.insert({int(r), int(c)});
    return cells;
}

struct LocationStep {
    const char* what;
    std::vector<LocatedSatellite> satellites;
    uint32_t statusSatelliteId;
};

const std::vector<LocationStep> kLocationSteps = {
    {"two satellites", {{400, -98.0, 0x01, 0x00}, {600, -15.5, 0x02, 0x01}}, 600},
    {"the same list again", {{400, -98.0, 0x01, 0x00}, {600, -15.5, 0x02, 0x01}}, 600},
    {"one longitude moves", {{400, -97.5, 0x01, 0x00}, {600, -15.5, 0x02, 0x01}}, 600},
    {"the receiver chooses one", {{400, -97.5, 0x01, 0x10}, {600, -15.5, 0x02, 0x01}}, 600},
    {"a satellite appears",
     {{400, -97.5, 0x01, 0x10}, {600, -15.5, 0x02, 0x01}, {620, 33.0, 0x03, 0x01}},
     600},
    {"the first one goes", {{600, -15.5, 0x02, 0x01}, {620, 33.0, 0x03, 0x01}}, 620},
    {"all go", {}, 0},
    {"three come back", {{400, -98.0, 0x01, 0x00}, {600, -15.5, 0x02, 0x10}, {620, 33.0, 0x03, 0x01}}, 0},
};

TEST(CHeliorayPaneLocationTest, UpdatesInPlaceAndShowsWhatAFreshPaneShows) {
    ScriptedPrompter prompter;
    CHeliorayPaneLocation pane([](const std::string&) {}, prompter);
    QTableWidget& table = *pane.Table();
    CellSet signalled;
    QObject::connect(table.model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                         for (int r = topLeft.row(); r <= bottomRight.row(); ++r)
                             for (int c = topLeft.column(); c <= bottomRight.column(); ++c)
                                 signalled.insert({r, c});
                     });

    for (const LocationStep& step : kLocationSteps) {
        SCOPED_TRACE(step.what);
        const auto shownBefore = Shown(table);
        const auto itemsBefore = Items(table);
        signalled.clear();
        const CZephHRSATLIST1B list = DecodedServiceSatelliteList(step.satellites);
        const uint32_t marked = pane.UpdateSatelliteTable(list, step.statusSatelliteId);

        CHeliorayPaneLocation fresh([](const std::string&) {}, prompter);
        EXPECT_EQ(fresh.UpdateSatelliteTable(list, step.statusSatelliteId), marked);
        const auto shown = Shown(table);
        EXPECT_TRUE(shown == Shown(*fresh.Table()));
        ASSERT_EQ(table.rowCount(), int(step.satellites.size()) + 1);
        EXPECT_EQ(table.item(table.rowCount() - 1, CorrectionSatelliteTable::kColumnId)->text(),
                  QStringLiteral("Auto"));

        // The rows both tables have keep their cells; only the cells that show something new changed.
        const auto items = Items(table);
        for (size_t r = 0; r < std::min(items.size(), itemsBefore.size()); ++r)
            EXPECT_EQ(items[r], itemsBefore[r]) << "row " << r;
        const int kept = int(std::min(shown.size(), shownBefore.size()));
        std::erase_if(signalled, [kept](const std::pair<int, int>& cell) { return cell.first >= kept; });
        EXPECT_EQ(signalled, Differing(shownBefore, shown));
    }
}

TEST(CHeliorayPaneLocationTest, AClickChangesOnlyTheSelectCellsItMoves) {
    ScriptedPrompter prompter;
    std::vector<std::string> sent;
    CHeliorayPaneLocation pane([&](const std::string& command) { sent.push_back(command); }, prompter);
    QTableWidget& table = *pane.Table();
    pane.UpdateSatelliteTable(DecodedServiceSatelliteList(kLocationSteps[0].satellites), 600);
    const auto before = Shown(table);
    CellSet signalled;
    QObject::connect(table.model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& topLeft, const QModelIndex&) {
                         signalled.insert({topLeft.row(), topLeft.column()});
                     });

    pane.OnTableClick(2, CorrectionSatelliteTable::kColumnSelect);  // the "Auto" row
    ASSERT_EQ(sent.size(), 1u);
    const auto after = Shown(table);
    EXPECT_EQ(signalled, Differing(before, after));
    EXPECT_EQ(table.item(2, CorrectionSatelliteTable::kColumnSelect)->checkState(), Qt::Checked);
    EXPECT_EQ(table.item(1, CorrectionSatelliteTable::kColumnSelect)->checkState(), Qt::Unchecked);

    // The next list, the same as the one before the click, marks the tracked satellite again.
    const CZephHRSATLIST1B list = DecodedServiceSatelliteList(kLocationSteps[0].satellites);
    pane.UpdateSatelliteTable(list, 600);
    CHeliorayPaneLocation fresh([](const std::string&) {}, prompter);
    fresh.UpdateSatelliteTable(list, 600);
    EXPECT_TRUE(Shown(table) == Shown(*fresh.Table()));
    EXPECT_EQ(table.item(1, CorrectionSatelliteTable::kColumnSelect)->checkState(), Qt::Checked);
    EXPECT_EQ(table.item(2, CorrectionSatelliteTable::kColumnSelect)->checkState(), Qt::Unchecked);
}

}  // namespace
