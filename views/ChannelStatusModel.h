#pragma once
// The channel-status view's three lists (GPS, GLONASS, SBAS) apart from the widgets: one row per
// tracked satellite, kept from frame to frame, and per signal group the channel, its tracking
// state (named and coloured), C/No, costas ratio, multipath, allocation and time-out.

#include <array>
#include <cstdint>

#include "views/ViewCellGrid.h"

class CZephCHNLSTATUS1B;

class ChannelStatusModel {
  public:
    enum List { kGps = 0, kGlonass = 1, kSbas = 2, kListCount = 3 };
    static constexpr int kMaxRows = 33;
    static constexpr int kGpsGroups = 5;      // L1CA, L1P1, L2, L2C, L5
    static constexpr int kGlonassGroups = 4;  // G1C, G2C, G1P, G2P
    static constexpr int kGroupColumns = 7;
    static constexpr int kFirstGroupColumn = 3;
    // States from this one on have no name and no colour.
    static constexpr int kFirstUnnamedState = 27;

    ChannelStatusModel();

    // One frame's update; the grids then hold what each list shows.
    void Update(const CZephCHNLSTATUS1B& message);
    // Frees every row record of the list and drops its rows.
    void EmptyList(List list);

    const ViewCellGrid& Grid(List list) const { return grids_[list]; }
    // The satellite a row shows, -1 when the row is free.
    int RowSatellite(List list, int row) const { return records_[list][size_t(row)].satellite; }

    static int ColumnCount(List list);
    // The list of a satellite type, or -1.
    static int ListOfSatType(uint8_t satType);
    // The group of a code byte (low seven bits the code, bit 7 the P1 flag) in a list, or -1.
    static int SignalGroup(List list, uint8_t p1ValCode);
    // The background of a state cell (states below 27).
    static uint32_t StateBackground(List list, int group, int state);

  private:
    struct RowRecord {
        int satellite = -1;
        bool used = false;
        bool seen = false;
    };
    using Records = std::array<RowRecord, kMaxRows>;

    // The row for a satellite, taking a record (or a new row) when it has none; -1 when the list is full.
    int FindRow(List list, int satellite, int rowsAtStart);
    void ShadeColumns(List list);

    std::array<ViewCellGrid, kListCount> grids_;
    std::array<Records, kListCount> records_{};
};
