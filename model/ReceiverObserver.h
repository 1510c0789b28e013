#pragma once

#include "model/ReceiverUpdate.h"

// Told of every packet the receiver model takes, in the order it takes them, on its thread.
class ReceiverObserver {
  public:
    virtual void OnReceiverUpdate(const ReceiverUpdate& update) = 0;
    // The feed took an input that opened: what comes next is from a new source.
    virtual void OnInputOpened() {}

  protected:
    ~ReceiverObserver() = default;
};
