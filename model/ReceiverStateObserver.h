#pragma once

#include "model/ReceiverEpochReport.h"
#include "model/ReceiverState.h"
#include "model/ReceiverStateMask.h"
#include "model/ReceiverUpdate.h"

// What the receiver model tells about its state. An observer overrides what it reads by:
// OnReceiverState for each packet, or OnReceiverEpoch once per receiver epoch.
class ReceiverStateObserver {
  public:
    // Told once for each packet the receiver model takes, after its packet observers, with the state
    // and the parts of it the packet set (none for a packet that set nothing, such as a frame that
    // did not decode). The packet tells where it came from; the state is what to read.
    virtual void OnReceiverState(const ReceiverState& /*state*/, ReceiverStateMask /*changes*/,
                                 const ReceiverUpdate& /*packet*/) {}
    // Told once per receiver epoch, with everything its frames set: as the frame that ends the
    // receiver's cycle is read (after that frame's OnReceiverState), or, when the cycle's end did not
    // come, before the first frame of the next epoch is read (the state still the epoch's). A packet
    // outside the cycle that set something is told at once, as a report without a time.
    virtual void OnReceiverEpoch(const ReceiverState& /*state*/, const ReceiverEpochReport& /*report*/) {}

  protected:
    ~ReceiverStateObserver() = default;
};
