#pragma once
// The rover's position for the NTRIP client's GGA: the fix of the receiver model's state, whose
// numbers were checked before a caster sees them. UI thread only, as the model.

#include <optional>

#include "model/ReceiverFix.h"
#include "ntrip/NtripRoverFix.h"

class ReceiverModel;

class ReceiverPositionSource final : public NtripPositionSource {
  public:
    // The model outlives the source.
    explicit ReceiverPositionSource(const ReceiverModel& model) : model_(model) {}

    // Empty without a valid solution, or with a position out of range. The fix has no time of
    // its own: the GGA takes the UTC time it is sent at.
    std::optional<NtripRoverFix> LatestFix() const override;

    // GGA fix quality (1 autonomous, 2 differential, 4 RTK fixed, 5 RTK float) of a solution.
    static int QualityOf(SolutionKind kind);

  private:
    const ReceiverModel& model_;
};
