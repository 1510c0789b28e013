#pragma once
// What the base station shows: where the base stands and how it got there, the survey under way,
// what it sent and each output's counts.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/BasePosition.h"
#include "base/SurveyIn.h"
#include "basestation/BaseOutput.h"
#include "caster/MountTraffic.h"

enum class BasePositionOrigin { kNone, kTyped, kSurveyIn };

struct BaseStationState {
    std::optional<BasePosition> position;  // the messages go out only with one
    BasePositionOrigin origin = BasePositionOrigin::kNone;
    bool surveying = false;
    SurveyInProgress survey;
    uint64_t framesSent = 0;
    uint64_t bytesSent = 0;
    uint64_t messagesDropped = 0;  // too long for a frame
    // Each message type the base sent since its position was last set, with its measured rate.
    std::vector<MountTraffic::MessageRate> messageRates;
    std::vector<BaseOutputStatus> outputs;
};
