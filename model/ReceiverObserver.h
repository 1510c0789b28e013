#pragma once

#include "model/ReceiverUpdate.h"

// Told of every packet the receiver model takes, in the order it takes them, on its thread.
class ReceiverObserver {
  public:
    virtual void OnReceiverUpdate(const ReceiverUpdate& update) = 0;

  protected:
    ~ReceiverObserver() = default;
};
