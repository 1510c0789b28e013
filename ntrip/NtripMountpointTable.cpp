#include "ntrip/NtripMountpointTable.h"

#include <cmath>

#include "ntrip/NtripStatusTexts.h"
#include "message/TextHelpers.h"
#include "ntrip/NtripMountpointDistance.h"

namespace {

constexpr const char* kColumnTitles[NtripMountpointTable::kColumnCount] = {
    "Mountpoint", "Identifier", "Format", "Systems", "Carrier", "Latitude", "Longitude", "km", "GGA"};

std::string CarrierText(int carrier) {
    switch (carrier) {
        case 0:
            return "none";
        case 1:
            return "L1";
        case 2:
            return "L1+L2";
        default:
            return "";
    }
}

// A receiver's position is used only when it can be one.
bool OnTheEarth(const GeodeticPosition& position) {
    return std::isfinite(position.latitudeDeg) && std::isfinite(position.longitudeDeg) &&
           std::fabs(position.latitudeDeg) <= 90 && std::fabs(position.longitudeDeg) <= 180;
}

std::string DistanceCell(const std::optional<double>& metres) {
    if (!metres) return "";
    const std::string text = NtripStatusTexts::DistanceText(*metres);
    // The column's title carries the unit.
    return text.substr(0, text.find(' '));
}

}  // namespace

const char* NtripMountpointTable::ColumnTitle(int column) {
    return column >= 0 && column < kColumnCount ? kColumnTitles[column] : "";
}

bool NtripMountpointTable::IsNumberColumn(int column) {
    return column == kLatitude || column == kLongitude || column == kDistance;
}

NtripMountpointTable::NtripMountpointTable(const std::vector<NtripMountpoint>& mountpoints,
                                           std::optional<GeodeticPosition> rover) {
    std::vector<MountpointAtDistance> ordered;
    if (rover && !OnTheEarth(*rover)) rover.reset();
    if (rover) {
        ordered = NtripMountpointDistance::Sorted(mountpoints, *rover);
    } else {
        for (const NtripMountpoint& mountpoint : mountpoints) ordered.push_back({mountpoint, std::nullopt});
    }
    for (const MountpointAtDistance& entry : ordered) {
        const NtripMountpoint& mountpoint = entry.mountpoint;
        Row row;
        row.mountpoint = mountpoint;
        row.distanceM = entry.distanceM;
        row.cells[kMountpoint] = mountpoint.mountpoint;
        row.cells[kIdentifier] = mountpoint.identifier;
        row.cells[kFormat] = mountpoint.format;
        row.cells[kSystems] = mountpoint.navSystem;
        row.cells[kCarrier] = CarrierText(mountpoint.carrier);
        if (mountpoint.position) {
            row.cells[kLatitude] = FormatString("%.2f", mountpoint.position->latitudeDeg);
            row.cells[kLongitude] = FormatString("%.2f", mountpoint.position->longitudeDeg);
        }
        row.cells[kDistance] = DistanceCell(row.distanceM);
        row.cells[kGga] = mountpoint.needsGga ? "yes" : "no";
        rows_.push_back(std::move(row));
    }
    if (rows_.empty()) {
        note_ = "The caster lists no mountpoint.";
    } else if (!rover) {
        note_ = "The receiver has no position yet: the list is in the caster's order.";
    } else if (!rows_.front().distanceM) {
        note_ = "No mountpoint gives its position: the list is in the caster's order.";
    } else {
        nearest_ = 0;
        note_ = "Nearest: " + rows_.front().mountpoint.mountpoint + ", " +
                NtripStatusTexts::DistanceText(*rows_.front().distanceM);
    }
}
