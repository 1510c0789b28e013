#pragma once
// The caster's mountpoints as "Get list" shows them: one row of texts each, sorted by distance from
// the receiver's position with the nearest suggested, or in the caster's order when the receiver
// has no position yet; a note above the list says which.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ntrip/NtripMountpoint.h"
#include "ntrip/NtripRoverFix.h"

class NtripMountpointTable {
  public:
    enum Column {
        kMountpoint,
        kIdentifier,
        kFormat,
        kSystems,
        kCarrier,
        kLatitude,
        kLongitude,
        kDistance,
        kGga,
        kColumnCount
    };
    static const char* ColumnTitle(int column);
    // Columns of numbers, aligned right.
    static bool IsNumberColumn(int column);

    struct Row {
        NtripMountpoint mountpoint;
        std::optional<double> distanceM;
        std::array<std::string, kColumnCount> cells;
    };

    // rover: the receiver's latest position, none before its first solution (or when its numbers
    // are not finite and on the earth).
    NtripMountpointTable(const std::vector<NtripMountpoint>& mountpoints,
                         std::optional<GeodeticPosition> rover);

    const std::vector<Row>& Rows() const { return rows_; }
    // The row to pick first: the nearest; -1 when no row has a distance.
    int Nearest() const { return nearest_; }
    // "Nearest: XYZ, 12.3 km", or why the list is in the caster's order.
    const std::string& Note() const { return note_; }

  private:
    std::vector<Row> rows_;
    int nearest_ = -1;
    std::string note_;
};
