#pragma once
// A receiver log read for the quality check as Obsforge's conversion reads it: its ephemerides
// and first valid fix in a first pass, then each measurement message as an epoch of RINEX 3
// signals, the epochs the conversion would write.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "logtools/rinex/RinexEpochFilter.h"
#include "logtools/rinex/RinexEpochView.h"
#include "logtools/rinex/RinexPhaseMemory.h"
#include "logtools/rinex/RinexTypes.h"
#include "message/GlonassChannelTable.h"
#include "message/ReceiverMeasurements.h"
#include "message/Wgs84.h"
#include "rinexread/RinexObservationReader.h"

class CZephMEAS1B;
class QualitySky;
class RinexProgramPolicy;

class QualityLogInput {
  public:
    QualityLogInput();
    ~QualityLogInput();

    // False when the file cannot be opened (error says why) or holds no measurement message.
    bool Open(const std::string& path, std::string& error);
    // The first pass: every ephemeris into the sky, and the log's first valid fix. stop is asked
    // now and then; false when it said stop or the file failed (error says which).
    bool ReadEphemerides(QualitySky& sky, const std::function<bool()>& stop, std::string& error);
    const std::optional<EcefPoint>& Fix() const { return fix_; }
    // The next epoch with observations; false at the end or on a read fault (error then says it).
    bool Next(RinexObservationEpoch& epoch, std::string& error);
    // How far the reading is, 0..1, in the file's bytes.
    double Fraction() const;

  private:
    void TakeEpoch(RinexObservationEpoch& epoch);

    std::shared_ptr<const RinexProgramPolicy> program_;
    GlonassChannelTable channels_;
    std::unique_ptr<FILE, int (*)(FILE*)> file_;
    int64_t size_ = 0;
    std::optional<EcefPoint> fix_;
    std::unique_ptr<CZephMEAS1B> meas_;
    RinexJobParams job_;
    std::unique_ptr<RinexEpochFilter> filter_;
    ReceiverMeasurements measurements_;  // the frame's signals, kept from frame to frame
    RinexEpochView view_;                // the conversion's view of them
    // Each phase's memory, for its loss of lock as the conversion writes it.
    RinexPhaseMemory phases_;
    std::optional<double> previousSeconds_;  // the last epoch's time of week
};
