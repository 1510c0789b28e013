#pragma once
// Numbers of the observation header go into fixed columns: a value that is no number, or too
// wide for its field, would push the line past 80 columns and its label out of place.

// The farthest from the Earth's centre a position may lie to be taken as the approximate
// position, m: beyond every GNSS orbit.
inline constexpr double kMaxApproxPositionRadius = 1.0e8;

// True when value is finite and "%<width>.<decimals>f" of it takes at most width characters.
bool FitsFixedField(double value, int width, int decimals);
// The interval as "INTERVAL" writes it, in seconds.
bool FitsRinexInterval(double seconds);
// Metres as "APPROX POSITION XYZ" and "ANTENNA: DELTA H/E/N" write them.
bool FitsRinexMetres(double metres);
// Metres as those lines write them: a value too wide for its field is written as none.
double RinexMetresOrZero(double metres);
