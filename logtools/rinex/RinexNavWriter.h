#pragma once
// RINEX 2 GPS and GLONASS navigation files and their D-exponent number formats.

#include <cstdio>
#include <string>

#include "logtools/rinex/DExponentFormat.h"
#include "logtools/rinex/RinexTypes.h"
#include "message/CZephEPHEM1B.h"
#include "message/GpsSubframes.h"

class RinexProgramPolicy;


// The writers return false when the stream refused a byte.
bool WriteGpsNavHeader(FILE* nav, const RinexHeaderInfo& header);
bool WriteGpsNavRecord(FILE* nav, int prn, const GpsEphemerisRecord& record);
// The time-system correction is -header.glonassTauC, dated by the first observation.
bool WriteGlonassNavHeader(FILE* nav, const RinexHeaderInfo& header);
// The slot's frequency number comes from header.glonassFrequency.
bool WriteGlonassNavRecord(FILE* nav, int slot, const GlnEphemerisRecord& record,
                           const RinexHeaderInfo& header);
// Ends a navigation file's last line.
bool FinishNavFile(FILE* nav);

// Decodes the message's subframe words against its frame week, read by the program's frame week
// rule, and sets the transmission time. A message without a frame week (0) gives the subframe
// week by the program's subframe week rule.
void UnpackEphemFromMessage(const CZephEPHEM1B& message, GpsEphemerisRecord& record, double transmissionTime,
                            const RinexProgramPolicy& program);
