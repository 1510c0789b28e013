#pragma once
// Where the satellites stood in the receiver's sky: broadcast ephemerides by satellite, the
// receiver's place, and each satellite's elevation at a time.

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "message/CZephEPHEM1B.h"
#include "message/GpsSubframes.h"
#include "message/Wgs84.h"

// A satellite by its RINEX system letter and number.
struct QualitySatellite {
    char system = 'G';
    int prn = 0;

    int Key() const { return int(system) << 8 | prn; }
    friend bool operator<(const QualitySatellite& a, const QualitySatellite& b) { return a.Key() < b.Key(); }
    friend bool operator==(const QualitySatellite& a, const QualitySatellite& b) {
        return a.Key() == b.Key();
    }
};

class QualitySky {
  public:
    // Elevations are worked out on this grid and taken between its points in a straight line:
    // a satellite climbs less than half a degree a minute.
    static constexpr double kElevationStepS = 30.0;

    // A GPS, QZSS, Galileo or BeiDou Kepler set, its week as the navigation file gives it (BeiDou:
    // its own week, from 2006). An unhealthy one is left out.
    void AddKepler(const QualitySatellite& satellite, const GpsEphemerisRecord& record);
    // A GLONASS one whose tb falls at referenceGpsSeconds; an unhealthy one is left out.
    void AddGlonass(int slot, double referenceGpsSeconds, const GlnEphemerisRecord& record);

    bool HasEphemerides() const { return !kepler_.empty() || !glonass_.empty(); }
    // Every satellite with an ephemeris.
    std::vector<QualitySatellite> Satellites() const;
    // A GLONASS slot's frequency channel: the observation file's own, else its ephemeris's.
    std::optional<int> GlonassChannel(int slot) const;
    void SetGlonassChannel(int slot, int channel) { glonassChannels_[slot] = channel; }

    void SetReceiver(const EcefPoint& receiver);
    const std::optional<EcefPoint>& Receiver() const { return receiver_; }

    // From the ephemeris nearest the time and within its reach; none without one.
    std::optional<EcefPoint> Position(const QualitySatellite& satellite, double gpsSeconds) const;
    // The satellite clock's offset from GPS time at the time, s (0 for GLONASS beyond -tau).
    std::optional<double> ClockOffsetS(const QualitySatellite& satellite, double gpsSeconds) const;
    // Degrees above the receiver's horizon; none without a place or an ephemeris.
    std::optional<double> Elevation(const QualitySatellite& satellite, double gpsSeconds);
    // The same on a regular grid of count times from first, step apart, into elevations (NaN: none).
    void Elevations(const QualitySatellite& satellite, double first, double step, long count,
                    std::vector<float>& elevations);

  private:
    struct GlonassEntry {
        double referenceGpsSeconds;
        GlnEphemerisRecord record;
    };
    const GpsEphemerisRecord* NearestKepler(const QualitySatellite& satellite, double gpsSeconds) const;
    const GlonassEntry* NearestGlonass(int slot, double gpsSeconds) const;
    std::optional<double> GridElevation(const QualitySatellite& satellite, int64_t step);

    std::map<int, std::vector<GpsEphemerisRecord>> kepler_;
    std::map<int, std::vector<GlonassEntry>> glonass_;
    std::map<int, int> glonassChannels_;  // by slot, from the observation file
    std::optional<EcefPoint> receiver_;
    std::unordered_map<int64_t, float> elevations_;  // by satellite key and grid step; NaN: none
};
