#pragma once
// The loss-of-lock rule of a phase, the same in every observation version.

#include <cstdint>

// True when now follows the phase's last time by one interval, as the epoch filter counts it.
bool RinexFollowsByOneInterval(double lastTime, double now, double interval);

// The loss-of-lock digit of a phase: 1 when its slip counter moved since the phase last written
// and that was one interval before now, as the epoch filter counts it (a move across a gap is not
// flagged). Absence forgets. Updates the phase's memory. Inline: the writers ask it for every
// phase of every epoch, and a counter seldom moves.
inline int RinexPhaseLossOfLock(bool present, uint8_t slipCount, uint8_t& lastSlipCount, double& lastTime,
                                double now, double interval) {
    if (!present) {
        lastSlipCount = 0;
        lastTime = 0.0;
        return 0;
    }
    const int digit =
        slipCount != lastSlipCount && RinexFollowsByOneInterval(lastTime, now, interval) ? 1 : 0;
    lastSlipCount = slipCount;
    lastTime = now;
    return digit;
}
