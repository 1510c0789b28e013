#include "tests/support/rinex/FixtureEpochFrames.h"

#include <algorithm>

#include "message/TextHelpers.h"
#include "tests/support/rinex/EcefToGeodetic.h"
#include "tests/support/rinex/FixtureFrames.h"
#include "tests/support/rinex/PackedMeasEncoder.h"

namespace {

FrameHeader HeaderAt(int64_t ms) {
    return FrameHeader{uint16_t(ms / kFixtureWeekMs), uint32_t(ms % kFixtureWeekMs), 0, 0};
}

}  // namespace

FixtureEpochFrames::FixtureEpochFrames(const RinexTextObsFile& obs, const RinexTextNavFile& nav,
                                       const FixtureLogOptions& options)
    : obs_(obs), nav_(nav), options_(options), schedule_(obs, options), encoder_(obs) {}

bool FixtureEpochFrames::Prepare(std::string* error) {
    records_.clear();
    nextRecord_ = 0;
    for (const RinexTextNavRecord& r : nav_.records) {
        uint16_t week = 0;
        uint32_t towMs = 0;
        if (!NavRecordTransmission(r, week, towMs)) {
            if (error)
                *error = "navigation record of PRN " + std::to_string(r.prn) + ": unusable transmission time";
            return false;
        }
        records_.push_back({int64_t(week) * kFixtureWeekMs + towMs, &r});
    }
    std::stable_sort(records_.begin(), records_.end(),
                     [](const TimedRecord& a, const TimedRecord& b) { return a.ms < b.ms; });
    return true;
}

int64_t FixtureEpochFrames::StartMs() const {
    return records_.empty() ? schedule_.TimeMs(0) : std::min(records_[0].ms, schedule_.TimeMs(0));
}

void FixtureEpochFrames::AppendPosition(int64_t ms, int64_t k, std::string& bytes) const {
    if (obs_.approxX == 0.0 && obs_.approxY == 0.0 && obs_.approxZ == 0.0) return;
    const EcefGeodeticPosition position = EcefToGeodetic(obs_.approxX, obs_.approxY, obs_.approxZ);
    const uint32_t mask = FixtureGpsMask(SelectFixtureSatellites(schedule_.Epoch(k), options_.maxSatellites));
    bytes += BuildPositionFrame(HeaderAt(ms), position, mask);
}

bool FixtureEpochFrames::AppendIonoUtc(int64_t ms, std::string& bytes, std::string* error) const {
    if (nav_.leapSeconds < 0) return true;
    std::string frame;
    const uint16_t almanacWeek = uint16_t(schedule_.TimeMs(0) / kFixtureWeekMs);
    if (!BuildIonoUtcAlmanacFrame(HeaderAt(ms), almanacWeek, nav_, frame, error)) return false;
    bytes += frame;
    return true;
}

bool FixtureEpochFrames::AppendEphemeridesUntil(int64_t ms, std::string& bytes, std::string* error) {
    for (; nextRecord_ < records_.size() && records_[nextRecord_].ms <= ms; ++nextRecord_) {
        if (!AppendEphemeris(*records_[nextRecord_].record, bytes, error)) return false;
    }
    return true;
}

bool FixtureEpochFrames::AppendRemainingEphemerides(std::string& bytes, std::string* error) {
    for (; nextRecord_ < records_.size(); ++nextRecord_) {
        if (!AppendEphemeris(*records_[nextRecord_].record, bytes, error)) return false;
    }
    return true;
}

bool FixtureEpochFrames::AppendEphemeris(const RinexTextNavRecord& record, std::string& bytes,
                                         std::string* error) const {
    std::string frame;
    std::string problem;
    if (!BuildGpsEphemerisFrame(record, frame, &problem)) {
        if (error) *error = "navigation record of PRN " + std::to_string(record.prn) + ": " + problem;
        return false;
    }
    bytes += frame;
    return true;
}

bool FixtureEpochFrames::AppendMeasurements(int64_t k, std::string& bytes, std::string* error) {
    if (schedule_.StartsOver(k)) encoder_.RestartArcs();
    const std::vector<PackedMeasSatellite> satellites =
        encoder_.Encode(SelectFixtureSatellites(schedule_.Epoch(k), options_.maxSatellites));
    if (satellites.empty()) return true;
    std::string frame;
    std::string problem;
    const FrameHeader header = HeaderAt(schedule_.TimeMs(k));
    if (!BuildPackedMeasFrame(header.week, header.towMs, satellites, frame, &problem)) {
        if (error) *error = FormatString("epoch %d %.3f: ", header.week, header.towMs / 1000.0) + problem;
        return false;
    }
    bytes += frame;
    return true;
}
