#pragma once
// The checks and readings of Obsforge's conversion form. Each value is read from the first
// characters of its box, at one width for both the check and the job; an accepted value is
// rewritten canonically, a refused one emptied. GPS weeks are full weeks.

#include <string>

#include "logtools/rinex/RinexFormFields.h"
#include "logtools/rinex/RinexTypes.h"

class ObsforgeDialogForm {
  public:
    static constexpr int kMaxWeek = 9999;
    static constexpr int kMaxTow = 604800;
    static constexpr size_t kMaxMarkerName = 60;
    static constexpr double kMinHeight = -9999.999;
    static constexpr double kMaxHeight = 99999.999;
    static constexpr double kMaxAntennaHeight = 999.999;

    // True when every checked value is in range; one message per refused value, in field order.
    // The boxes of an unticked option are emptied.
    static bool Validate(RinexFormFields& fields, RinexFormMessages& messages);
    // The time window, marker position, marker name (the input's title when titleAsMarkerName and
    // the title fits) and antenna height of the job; false with a message for a long marker name.
    static bool FillJob(const RinexFormFields& fields, bool titleAsMarkerName, const std::string& inputTitle,
                        RinexJobParams& job, RinexFormMessages& messages);
};
