#include "service/ReceiverPositionSource.h"

#include <cmath>

#include "model/ReceiverModel.h"

namespace {

constexpr int kAutonomous = 1;
constexpr int kDifferential = 2;
constexpr int kRtkFixed = 4;
constexpr int kRtkFloat = 5;

// The largest HDOP a GGA's field shows.
constexpr double kLargestHdop = 99.9;

bool Within(double value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
}

}  // namespace

std::optional<NtripRoverFix> ReceiverPositionSource::LatestFix() const {
    // The state's numbers were checked as they came: a missing one is one out of range.
    const ReceiverFix& state = model_.State().fix;
    if (!state.HasSolution() || !state.latitudeDeg || !state.longitudeDeg || !state.heightEllipsoidM)
        return std::nullopt;
    NtripRoverFix fix;
    fix.position = {*state.latitudeDeg, *state.longitudeDeg, *state.heightEllipsoidM};
    fix.quality = QualityOf(state.kind);
    fix.satellites = state.satellitesUsed.value_or(0);
    fix.hdop = state.hdop && Within(*state.hdop, 0, kLargestHdop) ? *state.hdop : kLargestHdop;
    fix.geoidSeparationM = state.geoidSeparationM.value_or(0);
    return fix;
}

int ReceiverPositionSource::QualityOf(SolutionKind kind) {
    switch (kind) {
        case SolutionKind::kRtkFixed:
            return kRtkFixed;
        case SolutionKind::kRtkFloat:
            return kRtkFloat;
        case SolutionKind::kDifferential:
            return kDifferential;
        case SolutionKind::kAutonomous:
        case SolutionKind::kNone:
            break;
    }
    return kAutonomous;
}
