#pragma once
// The GPS broadcast ephemeris decoded from the data words 3-10 of subframes 1, 2 and 3 (24
// words, each 24-bit word in the low three bytes), with the IS-GPS-200 scale
// factors; angles in radians.

#include <cstdint>

inline constexpr int kGpsSubframeWordCount = 24;

struct GpsEphemerisRecord {
    int week = 0;  // full GPS week
    int codesOnL2 = 0;
    int l2PDataFlag = 0;
    int uraIndex = 0;
    double svAccuracy = 0.0;  // m
    int svHealth = 0;         // the 6-bit health field
    int iodc = 0;
    int iode = 0;
    double tgd = 0.0;
    double toc = 0.0;
    double af0 = 0.0, af1 = 0.0, af2 = 0.0;
    double crs = 0.0, deltaN = 0.0, m0 = 0.0;
    double cuc = 0.0, e = 0.0, cus = 0.0, sqrtA = 0.0;
    double toe = 0.0, cic = 0.0, omega0 = 0.0, cis = 0.0;
    double i0 = 0.0, crc = 0.0, omega = 0.0, omegaDot = 0.0;
    double idot = 0.0;
    int fitIntervalFlag = 0;
    double transmissionTime = 0.0;  // s of week, set by the caller
};

// Widens a 10-bit GPS week to the full week nearest referenceWeek with the same low 10 bits.
// A referenceWeek of 0 means none is known: the week is then placed in the era that began
// at the 2019 roll-over (week 2048).
int ResolveGpsWeek10(int week10, int referenceWeek);

// referenceWeek: a full GPS week near the transmission (the frame header's), 0 when none is
// known; the 10-bit week is resolved against it.
void UnpackGpsSubframes(const uint32_t words[kGpsSubframeWordCount], GpsEphemerisRecord& record,
                        int referenceWeek);

// Moves the week by one when toe lies more than half a week from the transmission time, so the
// week goes with toe and toc; the transmission time is then counted from the start of that week
// (negative for a message sent in the week before).
void AlignWeekToToe(GpsEphemerisRecord& record);
