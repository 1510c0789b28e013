#pragma once
// What a base sends, and when: the multiple signal messages of every measurement epoch; the
// station messages (1006, 1033, 1230) with the first epoch and again every station interval; each
// ephemeris (1019, 1020, 1044) when a new one arrives and again every ephemeris interval. Nothing goes
// out until a base position is set. Each item is a whole RTCM 3 frame, CRC-24Q included.
//
// The program feeds it from the receiver model on the UI thread: OnMeasurements when a state
// change carries ReceiverStateChange::kMeasurements, OnEphemerides when it carries kEphemerides, and
// hands the frames to its outputs (caster, NTRIP server, share, file) as they are.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/BasePosition.h"
#include "base/MsmEncoder.h"
#include "base/StationMessages.h"
#include "message/GlonassChannelTable.h"
#include "model/ReceiverState.h"
#include "platform/Clock.h"

struct BaseMessageSettings {
    MsmKind msm = MsmKind::kMsm7;
    int stationId = 0;  // 0-4095; any other is taken as 0
    std::chrono::seconds stationInterval{10};
    std::chrono::seconds ephemerisInterval{60};
    // The antenna's descriptors; the receiver's come from its replies.
    StationDescriptors antenna;
};

class BaseMessageScheduler {
  public:
    // The clock outlives the scheduler.
    BaseMessageScheduler(const Clock& clock, BaseMessageSettings settings);

    // Empty stops the messages; a new position sends the station messages with the next epoch.
    void SetBasePosition(std::optional<BasePosition> position);
    const std::optional<BasePosition>& Position() const { return position_; }

    // The frames for the state's latest measurement epoch, in order; errors (a message too long
    // for a frame) are counted, never sent cut.
    std::vector<std::string> OnMeasurements(const ReceiverState& state, const GlonassChannelTable& glonass);

    // The frames of the ephemerides that are new or changed (none before a base position is set);
    // every ephemeris is kept for the repeats.
    std::vector<std::string> OnEphemerides(const ReceiverEphemerides& ephemerides,
                                           const GlonassChannelTable& glonass);

    uint64_t DroppedMessages() const { return droppedMessages_; }

  private:
    void Append(std::vector<std::string>& frames, const std::string& payload);
    StationDescriptors Descriptors(const ReceiverState& state) const;

    const Clock& clock_;
    BaseMessageSettings settings_;
    MsmEncoder encoder_;
    std::optional<BasePosition> position_;
    std::optional<Clock::TimePoint> lastStationMessages_;
    std::optional<Clock::TimePoint> lastEphemerides_;
    std::map<std::pair<GnssSystem, int>, std::string> ephemerides_;  // by system and satellite: payload
    uint64_t droppedMessages_ = 0;
};
