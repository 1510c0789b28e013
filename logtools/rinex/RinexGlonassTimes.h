#pragma once
// The times of a GLONASS navigation record, in UTC as every RINEX version writes them.

#include "message/CZephEPHEM1B.h"

// The UTC epoch of a record (GPS-style week and seconds of week): its tb (seconds of the Moscow
// day) placed on the UTC day of the record's time of week.
void RinexGlonassRecordEpoch(const GlnEphemerisRecord& record, int& week, double& seconds);
// The message frame time in seconds of the UTC week (tk + nd x 86400).
double RinexGlonassFrameTime(const GlnEphemerisRecord& record);
