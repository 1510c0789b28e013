#pragma once
// The loss-of-lock rule of a phase, the same in every observation version.

#include <cstdint>

// The loss-of-lock digit of a phase: 1 when its slip counter moved since the phase last written
// and that was one interval before now, as the epoch filter counts it (a move across a gap is not
// flagged). Absence forgets. Updates the phase's memory.
int RinexPhaseLossOfLock(bool present, uint8_t slipCount, uint8_t& lastSlipCount, double& lastTime,
                         double now, double interval);
