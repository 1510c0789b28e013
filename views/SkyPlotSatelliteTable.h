#pragma once
// The satellites the sky plots draw, one table the program gives every sky-plot pane: the tracked
// satellites of the latest "[CHNLSTATUS1B]" and the correction-service satellites of the latest
// "[HRSATLIST1B]", kept apart so that neither message overwrites the other's. At most 80 are
// drawn in all, tracked ones first. A satellite whose place in the sky is unknown (an elevation
// above 90, an azimuth that cannot be worked out) is not taken in. UI thread only.

#include <cstdint>
#include <vector>

class CZephCHNLSTATUS1B;
class CZephHRSATLIST1B;

enum class SkyPlotClass { Gps, Glonass, Sbas, Correction };

struct SkyPlotSatellite {
    int id = 0;          // PRN or slot, or the correction satellite's id (320-680)
    int elevation = 0;   // degrees, 0-90
    int azimuth = 0;     // degrees
    int signalCode = 0;  // the code of the satellite's last channel block; 0 for correction satellites
    SkyPlotClass kind = SkyPlotClass::Gps;

    bool operator==(const SkyPlotSatellite&) const = default;
};

class SkyPlotSatelliteTable {
  public:
    static constexpr int kMaxSatellites = 80;
    static constexpr int kFirstCorrectionId = 320;
    static constexpr int kLastCorrectionId = 680;

    // Replaces the tracked satellites; false when the frame has none to draw.
    bool TakeChannelStatus(const CZephCHNLSTATUS1B& message);
    // Replaces the correction satellites, seen from a receiver at the latitude and longitude (degrees).
    void TakeCorrectionList(const CZephHRSATLIST1B& message, double latitude, double longitude);

    const std::vector<SkyPlotSatellite>& Tracked() const { return tracked_; }
    const std::vector<SkyPlotSatellite>& Corrections() const { return corrections_; }
    bool IsEmpty() const { return tracked_.empty() && corrections_.empty(); }
    // What is drawn: the tracked satellites, then the correction satellites, at most 80.
    std::vector<SkyPlotSatellite> Drawn() const;
    void Clear();
    // Moves on each time what is drawn may have changed, and only then: a pane that laid the
    // table out at this version need not again.
    uint64_t Version() const { return version_; }

    // The class of a tracked satellite: by the type the message gives it, else by its signal and number.
    static SkyPlotClass ClassOf(uint8_t satType, int id, int signalCode);
    // Degrees from north of a satellite over the equator at satelliteLongitude, seen from the
    // receiver; false when it cannot be worked out (a receiver on the equator under the satellite).
    static bool CorrectionAzimuth(double latitude, double longitude, double satelliteLongitude, int& azimuth);

  private:
    // Puts next in place of list, the version moved on when they differ; next keeps the old storage.
    void Replace(std::vector<SkyPlotSatellite>& list, std::vector<SkyPlotSatellite>& next);

    std::vector<SkyPlotSatellite> tracked_;
    std::vector<SkyPlotSatellite> corrections_;
    std::vector<SkyPlotSatellite> next_;
    uint64_t version_ = 0;
};
