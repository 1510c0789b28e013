#pragma once

#include "message/CZephEPHEM1B.h"
#include "model/ReceiverEphemerides.h"

// Puts a decoded "[EPHEM1B]" (the multi-system reading: GPS, QZSS and GLONASS) into the store
// under its system and satellite. False, leaving the store as it was, for a frame of another
// system, an ephemeris marked invalid, a satellite number outside its system's range or a term
// that is not finite or out of range.
bool TakeEphemeris(const CZephEPHEM1B& message, ReceiverEphemerides& store);
