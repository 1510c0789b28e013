#pragma once

#include "basestation/BaseStationState.h"

// Told on the owner's thread when the base station's state changed: a position, the survey's
// progress, the frames sent, the outputs' counts.
class BaseStationObserver {
  public:
    virtual void OnBaseStationChanged(const BaseStationState& state) = 0;

  protected:
    ~BaseStationObserver() = default;
};
