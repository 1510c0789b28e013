#pragma once

#include "message/CZephCHNLSTATUS1B.h"
#include "model/ReceiverFix.h"
#include "model/ReceiverSky.h"

// The satellites of a decoded channel status frame, each value checked, marked used as the fix
// names them, written over what sky held in its storage: a sky read again from frames no larger
// than before allocates nothing.
void SkyFromChannelStatus(const CZephCHNLSTATUS1B& status, const ReceiverFix& fix, ReceiverSky& sky);

// Marks each satellite used or not as the fix's masks name it (GPS and GLONASS; others stay
// unknown). Returns whether a mark changed.
bool MarkUsedSatellites(const ReceiverFix& fix, ReceiverSky& sky);
