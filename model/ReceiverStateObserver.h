#pragma once

#include "model/ReceiverState.h"
#include "model/ReceiverStateMask.h"
#include "model/ReceiverUpdate.h"

// Told once for each packet the receiver model takes, after its packet observers, with the state
// and the parts of it the packet set (none for a packet that set nothing, such as a frame that
// did not decode). The packet tells where it came from; the state is what to read.
class ReceiverStateObserver {
  public:
    virtual void OnReceiverState(const ReceiverState& state, ReceiverStateMask changes,
                                 const ReceiverUpdate& packet) = 0;

  protected:
    ~ReceiverStateObserver() = default;
};
