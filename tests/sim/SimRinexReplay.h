#pragma once
// A receiver's output replayed from a RINEX 2 observation file and its GPS navigation file, one
// epoch at a time at the file's own times. Each epoch is the navigation file's ionosphere, UTC
// and leap seconds ("[ALM1B]"), the ephemerides transmitted by then ("[EPHEM1B]"), a 3D fix at the
// file's approximate position with the epoch's satellites used ("[PVT1B]") and the epoch's
// measurements ("[MEAS1B]", packed; RinexFixtureLog.h says to what resolution each value comes
// back). The almanac goes with every epoch, so a program that starts listening at any epoch has
// the leap seconds before the measurements. Only GPS and SBAS satellites are carried. Where the
// file gives no signal strength the C/N0 follows each satellite's elevation, and the fix's DOPs
// come from the geometry of the satellites it uses (FixtureEpochFrames::FollowSky).

#include <cstdint>
#include <memory>
#include <string>

#include "tests/support/rinex/FixtureEpochFrames.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RinexTextReader.h"

class SimRinexReplay {
  public:
    SimRinexReplay() = default;
    SimRinexReplay(const SimRinexReplay&) = delete;
    SimRinexReplay& operator=(const SimRinexReplay&) = delete;

    // False with the reason when a file cannot be read, or it holds no epoch or no leap seconds.
    // repeatToSeconds > 0: the file's epochs again and again, time going on, until that many
    // seconds are covered (a run that crosses an hour).
    bool Open(const std::string& obsPath, const std::string& navPath, std::string* error,
              int repeatToSeconds = 0);

    int64_t EpochCount() const;
    bool Done() const { return next_ >= EpochCount(); }
    // Receiver time from the epoch taken last to the next one (ms); 0 before the first.
    int64_t MsToNext() const;
    // The next epoch's frames; false with the reason when a value does not fit its field.
    bool TakeNext(std::string& bytes, std::string* error);

  private:
    RinexTextObsFile obs_;
    RinexTextNavFile nav_;
    FixtureLogOptions options_;  // the frames keep a reference to it
    std::unique_ptr<FixtureEpochFrames> frames_;
    int64_t next_ = 0;
};
