#pragma once
// The checks and readings of Tessaview's conversion form. The checks go through every field and
// rewrite each accepted one in its canonical form; GPS weeks are full weeks.

#include "logtools/rinex/RinexFormFields.h"
#include "logtools/rinex/RinexTypes.h"

class RinexDialogForm {
  public:
    static constexpr int kMaxWeek = 9999;
    static constexpr int kMaxTow = 604800;
    static constexpr size_t kMaxMarkerName = 60;
    static constexpr size_t kMaxAntennaHeightText = 6;

    // True when every checked value is in range; one message per refused value, in field order.
    // The boxes of an unticked option are emptied.
    static bool Validate(RinexFormFields& fields, RinexFormMessages& messages);
    // The time window, marker position, marker name and antenna height of the job; false with a
    // message when the marker name or the antenna height text is too long.
    static bool FillJob(const RinexFormFields& fields, RinexJobParams& job, RinexFormMessages& messages);
};
