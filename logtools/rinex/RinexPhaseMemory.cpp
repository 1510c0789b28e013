#include "logtools/rinex/RinexPhaseMemory.h"

#include <cstddef>

namespace {

constexpr size_t kOrdinals = size_t(kRinexSystemCount) << 8;

}  // namespace

RinexPhaseMemory::RinexPhaseMemory() : satellites_(kOrdinals) {}

// A satellite missing from a frame is forgotten only when it is next observed: its last frame is
// then not the one before.
void RinexPhaseMemory::Observe(const RinexEpochView& view) {
    ++frame_;
    for (const auto& entry : view.satellites) {
        Satellite& satellite = satellites_[entry.first.Ordinal()];
        if (satellite.lastFrame + 1 != frame_) {
            for (Phase& phase : satellite.phases) phase = Phase{};
        }
        satellite.lastFrame = frame_;
    }
}

void RinexPhaseMemory::ForgetAll() { ++frame_; }
