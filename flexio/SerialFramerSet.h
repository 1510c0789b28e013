#pragma once
// The framers of a serial port device, one per parser kind, made once so that switching the kind
// by a reconfigure keeps each framer's state. The one place that says which kinds serial ports frame.

#include <array>
#include <memory>

#include "flexio/CQZTFlexIOStreamProc.h"
#include "flexio/FlexIOTypes.h"

class SerialFramerSet {
  public:
    // Parser kinds 0 to kKindCount - 1 have a slot.
    static constexpr int kKindCount = 3;

    SerialFramerSet();

    // True when there is a framer for the parser kind.
    bool Has(int kind) const;
    // The framer of the kind; null for a kind outside the table or without a framer.
    CQZTFlexIOStreamProc* Get(int kind) const;
    // Forgets everything each framer holds.
    void ClearAll();

  private:
    std::array<std::unique_ptr<CQZTFlexIOStreamProc>, kKindCount> framers_;
};
