#pragma once
// Obsforge's fallbacks for a week that may have lost its roll-overs, used where no full week is at
// hand.

// A week number: 1024 and above as it is, below 166 in the cycle from 2048, 166-1023 in the cycle
// from 1024.
int ObsforgeFrameWeek(int week);
// The 10-bit week of a subframe (only the low 10 bits of week10 count): below 168 in the cycle
// from 2048, else in the cycle from 1024.
int ObsforgeSubframeWeek(int week10);
