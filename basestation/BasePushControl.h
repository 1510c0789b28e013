#pragma once

#include "basestation/BasePushTarget.h"
#include "ntrip/NtripServerStatus.h"

// What starts and stops the pushes to casters for the window; the program's base station does it.
// index: 0 to BasePushTarget::kMaxTargets - 1.
class BasePushControl {
  public:
    // False with the reason in the push's status.
    virtual bool StartPush(int index, const BasePushTarget& target) = 0;
    virtual void StopPush(int index) = 0;
    virtual const NtripServerStatus& PushStatus(int index) const = 0;

  protected:
    ~BasePushControl() = default;
};
