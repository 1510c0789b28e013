#pragma once
// The correction-satellite table: the satellites of the last "[HRSATLIST1B]" with their marks,
// the "Auto" row after them, and the satellite choice a click in the "Select" column makes.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CZephHRSATLIST1B;

class CorrectionSatelliteTable {
  public:
    static constexpr int kMaxSatellites = 18;
    enum Column { kColumnId, kColumnAngle, kColumnLongitude, kColumnInUse, kColumnSelect, kColumnCount };
    // Icons of the status strip this table uses.
    enum Icon { kIconGrey = 0, kIconGreen = 1, kIconOrange = 2 };

    struct Row {
        std::string id;
        std::string angle;
        std::string longitude;
        Icon inUse = kIconGrey;
        bool selected = false;
        friend bool operator==(const Row&, const Row&) = default;
    };

    // Rebuilds the rows from a decoded list (the first 18 satellites). The receiver's own choice
    // (mode bit 0x10) is marked orange; without one, the satellite statusSatelliteId names (the
    // last signal status) is marked green. Returns the satellite to show: the marked one, else 0.
    uint32_t Update(const CZephHRSATLIST1B& list, uint32_t statusSatelliteId);
    // Whether the last Update changed a row or the "Auto" choice.
    bool Changed() const { return changed_; }

    // A click in row (the "Auto" row is the one after the satellites) and column. Returns the
    // command to send, "" when the click chooses nothing.
    std::string Click(int row, int column);

    const std::vector<Row>& Rows() const { return rows_; }
    bool IsAutoSelected() const { return autoSelected_; }
    // Rows of satellites; the "Auto" row has this index.
    int SatelliteCount() const { return count_; }

  private:
    std::array<uint32_t, kMaxSatellites> ids_{};
    int count_ = 0;
    std::vector<Row> rows_;
    bool autoSelected_ = false;
    bool changed_ = false;
    // The figures each row's texts were made from, so a satellite that did not move keeps them.
    struct Figures {
        uint16_t id = 0;
        uint8_t look = 0;
        double longitude = 0;
        friend bool operator==(const Figures&, const Figures&) = default;
    };
    std::vector<Figures> figures_;
};
