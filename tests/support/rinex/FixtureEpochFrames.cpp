#include "tests/support/rinex/FixtureEpochFrames.h"

#include <algorithm>
#include <vector>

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

void FixtureEpochFrames::FollowSky() { sky_.emplace(obs_, nav_); }

std::map<uint8_t, LookAngles> FixtureEpochFrames::LooksOf(const RinexTextEpoch& epoch,
                                                          const FixtureSatellites& selection) const {
    std::map<uint8_t, LookAngles> looks;
    if (!sky_) return looks;
    for (const auto& [number, satellite] : selection) {
        if (satellite->system != 'G') continue;
        if (const std::optional<LookAngles> look = sky_->Look(satellite->number, epoch)) looks[number] = *look;
    }
    return looks;
}

int64_t FixtureEpochFrames::StartMs() const {
    return records_.empty() ? schedule_.TimeMs(0) : std::min(records_[0].ms, schedule_.TimeMs(0));
}

void FixtureEpochFrames::AppendPosition(int64_t ms, int64_t k, std::string& bytes) const {
    if (obs_.approxX == 0.0 && obs_.approxY == 0.0 && obs_.approxZ == 0.0) return;
    const EcefGeodeticPosition position = EcefToGeodetic(obs_.approxX, obs_.approxY, obs_.approxZ);
    const RinexTextEpoch& epoch = schedule_.Epoch(k);
    const FixtureSatellites selection = SelectFixtureSatellites(epoch, options_.maxSatellites);
    const uint32_t mask = FixtureGpsMask(selection);
    std::optional<FixtureDops> dops;
    if (sky_) {
        std::vector<LookAngles> used;
        for (const auto& [number, look] : LooksOf(epoch, selection)) {
            if ((mask >> (number - 1)) & 1u) used.push_back(look);
        }
        dops = FixtureDopsOf(used);
    }
    bytes += BuildPositionFrame(HeaderAt(ms), position, mask, dops);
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
    const RinexTextEpoch& epoch = schedule_.Epoch(k);
    const FixtureSatellites selection = SelectFixtureSatellites(epoch, options_.maxSatellites);
    FixtureUnknownCn0 unknownCn0;
    if (sky_) {
        unknownCn0 = [looks = LooksOf(epoch, selection)](uint8_t number, uint8_t frequency) {
            const auto look = looks.find(number);
            return look == looks.end() ? kFixtureDefaultCn0
                                       : FixtureCn0ForElevation(number, frequency, look->second.elevationDeg);
        };
    }
    const std::vector<PackedMeasSatellite> satellites = encoder_.Encode(selection, unknownCn0);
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
