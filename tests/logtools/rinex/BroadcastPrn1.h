#pragma once
// PRN 1 of 2005-04-02 02:00 as the broadcast navigation file of the test data has it (the
// ephemeris of kBroadcastPrn1Of20050402, sent at 519576 s with an SV accuracy of 1 m), in the
// navigation writer's record and in the RINEX text reader's record.

#include "message/CZephEPHEM1B.h"
#include "message/GpsSubframes.h"
#include "tests/support/rinex/RinexTextReader.h"

GpsEphemerisRecord BroadcastPrn1Record();
RinexTextNavRecord BroadcastPrn1TextRecord();
// GLONASS slot 3 of the GLONASS navigation file of the test data, 2009-04-01 00:15 UTC.
GlnEphemerisRecord BroadcastSlot3Record();
