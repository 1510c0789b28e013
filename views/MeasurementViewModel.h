#pragma once
// The measurement view's three fixed lists (GPS PRN 1-32, GLONASS slots 1-24, SBAS PRN 120-138)
// apart from the widgets: per satellite of a "[MEAS1B]", "[MEAS2B]" or "[MEAS3B]" frame the C/A
// (GLONASS G1C) pseudorange, the other codes and carriers as differences from it in metres, C/No
// and Doppler, with the half-cycle and carrier-phase quality marks.

#include <array>
#include <optional>

#include "views/ViewCellGrid.h"

class CZephMEAS1B;
class GlonassChannelTable;
struct MeasBlock;

class MeasurementViewModel {
  public:
    enum List { kGps = 0, kGlonass = 1, kSbas = 2, kListCount = 3 };
    static constexpr int kGpsRows = 32;
    static constexpr int kGlonassRows = 24;
    static constexpr int kSbasRows = 19;
    static constexpr int kFirstSbasPrn = 120;
    static constexpr int kGpsColumns = 16;
    static constexpr int kGlonassColumns = 14;

    // Metres per cycle of the GPS carriers as the view scales phases.
    static constexpr double kL1Wavelength = 0.19029367279836487;
    static constexpr double kL2Wavelength = 0.24421021342456825;
    static constexpr double kL5Wavelength = 0.25482804879085386;

    // GLONASS phases are scaled by the slots' wavelengths in glonassChannels, the live views'
    // table, which outlives the model.
    explicit MeasurementViewModel(const GlonassChannelTable& glonassChannels);

    // Refills every list from one decoded frame.
    void Update(const CZephMEAS1B& message);

    const ViewCellGrid& Grid(List list) const { return grids_[list]; }

  private:
    // GPS and SBAS values, in the order of their record.
    enum GpsValue {
        kCa,
        kL1MinusCa,
        kP1MinusCa,
        kL5QMinusCa,
        kP2MinusCa,
        kL2MinusCa,
        kL2cMinusCa,
        kL2cPhaseMinusCa,
        kCaCn0,
        kP2Cn0,
        kCaDoppler,
        kP2Doppler,
        kL5MinusCa,
        kL5QCn0,
        kL5QDoppler,
        kGpsValueCount
    };
    enum GlonassValue {
        kG1c,
        kL1cMinusG1c,
        kL1pMinusG1c,
        kG1cCn0,
        kG1Doppler,
        kG2cMinusG1c,
        kL2MinusG1c,
        kG2cCn0,
        kG2Doppler,
        kP1MinusG1c,
        kP2MinusG1c,
        kGloP1Doppler,
        kGloP2Doppler,
        kGlonassValueCount
    };
    template <int Count>
    struct Record {
        bool present = false;
        std::array<std::optional<double>, Count> values{};
        bool l1Quality = false, l1HalfCycle = false, l2Quality = false, l5Quality = false;
        double reference = 0;  // the frame's C/A (G1C) pseudorange, 0 until one valid
    };
    using GpsRecord = Record<kGpsValueCount>;
    using GlonassRecord = Record<kGlonassValueCount>;

    void TakeGpsOrSbas(const MeasBlock& block, GpsRecord& record, bool gps);
    void TakeGlonass(const MeasBlock& block, GlonassRecord& record, int slot);
    void ShowGps(List list);
    void ShowGlonass();

    std::array<GpsRecord, kGpsRows> gps_{};
    std::array<GlonassRecord, kGlonassRows> glonass_{};
    std::array<GpsRecord, kSbasRows> sbas_{};
    std::array<ViewCellGrid, kListCount> grids_;
    const GlonassChannelTable& glonassChannels_;
};
