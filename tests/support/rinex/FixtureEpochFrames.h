#pragma once
// The frames of the receiver a fixture log records, one epoch at a time: the position, the
// ionosphere/UTC almanac, the GPS ephemerides due by an epoch and the epoch's "[MEAS1B]". The
// fixture log writes them to a file; the simulated receiver's replay sends them as they fall due.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/rinex/FixtureEpochSchedule.h"
#include "tests/support/rinex/FixtureMeasurements.h"
#include "tests/support/rinex/FixtureSkyGeometry.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RinexTextReader.h"

class FixtureEpochFrames {
  public:
    // obs must hold at least one epoch; obs, nav and options must outlive the frames.
    FixtureEpochFrames(const RinexTextObsFile& obs, const RinexTextNavFile& nav,
                       const FixtureLogOptions& options);

    // Orders the navigation records by their transmission; false naming a record whose time is
    // not usable.
    bool Prepare(std::string* error);
    const FixtureEpochSchedule& Schedule() const { return schedule_; }
    // From now on as a receiver in the file's sky: a signal without a strength digit gets the C/N0
    // of its satellite's elevation (FixtureCn0ForElevation), and the fix the DOPs of the used
    // satellites that have an ephemeris. Without it the values stay fixed, as the logs keep them.
    void FollowSky();
    // GPS time (ms since week 0) of the first frame: the first epoch's, or an earlier ephemeris's.
    int64_t StartMs() const;

    // Each appends to bytes; false with a message when a value does not fit its field.
    // "[PVT1B]" stamped ms at the file's approximate position with the k-th epoch's satellites
    // used; nothing when the file gives no position.
    void AppendPosition(int64_t ms, int64_t k, std::string& bytes) const;
    // "[ALM1B]" stamped ms with the navigation file's ionosphere, UTC and leap seconds; nothing
    // when the file gives no leap seconds.
    bool AppendIonoUtc(int64_t ms, std::string& bytes, std::string* error) const;
    // "[EPHEM1B]" of each record transmitted by ms that has not been appended yet.
    bool AppendEphemeridesUntil(int64_t ms, std::string& bytes, std::string* error);
    // The remaining records'.
    bool AppendRemainingEphemerides(std::string& bytes, std::string* error);
    // The k-th epoch's "[MEAS1B]"; nothing when none of its satellites is carried. The epochs are
    // taken in order, each once: the phase arcs carry over from one to the next.
    bool AppendMeasurements(int64_t k, std::string& bytes, std::string* error);

  private:
    struct TimedRecord {
        int64_t ms = 0;
        const RinexTextNavRecord* record = nullptr;
    };

    bool AppendEphemeris(const RinexTextNavRecord& record, std::string& bytes, std::string* error) const;
    // The look angles of the selection's GPS satellites that have an ephemeris, by the number
    // each is sent under.
    std::map<uint8_t, LookAngles> LooksOf(const RinexTextEpoch& epoch, const FixtureSatellites& selection) const;

    const RinexTextObsFile& obs_;
    const RinexTextNavFile& nav_;
    const FixtureLogOptions& options_;
    FixtureEpochSchedule schedule_;
    FixtureMeasurementEncoder encoder_;
    std::optional<FixtureSkyGeometry> sky_;
    std::vector<TimedRecord> records_;
    size_t nextRecord_ = 0;
};
