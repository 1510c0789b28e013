#include "message/GpsSubframes.h"

#include <numbers>

#include "message/NavWordBits.h"
#include "message/Units.h"

namespace {

// Without a full week, 10-bit weeks below this are read as the cycle that began in August 1999.
constexpr int kFallbackRolloverBelow = 980;

// SV accuracy in metres by URA index; three entries are single-precision numbers.
constexpr double kUraMeters[16] = {
    1.0,   double(2.828f), 4.0,   double(5.65685f), 8.0,    double(11.3137f), 16.0,   32.0, 64.0,
    128.0, 256.0,          512.0, 1024.0,           2048.0, 4096.0,           10000.0};

// The era ResolveGpsWeek10 assumes without a reference week: the one from the 2019 roll-over.
constexpr int kFallbackEraStartWeek = 2048;

// A 32-bit term split into the low 8 bits of one word (high part) and all 24 bits of the next.
constexpr uint32_t Join8And24(uint32_t highWord, uint32_t lowWord) {
    return (Bits(highWord, 0, 7) << 24) | Bits(lowWord, 0, 23);
}

int ResolveWeek(int week10, int referenceWeek) {
    if (referenceWeek > 0) return ResolveGpsWeek10(week10, referenceWeek);
    return week10 < kFallbackRolloverBelow ? week10 + 1024 : week10;
}

}  // namespace

int ResolveGpsWeek10(int week10, int referenceWeek) {
    const int w = week10 & 1023;
    if (referenceWeek <= 0) return w + kFallbackEraStartWeek;
    int c = w + (referenceWeek - referenceWeek % 1024);
    if (c - referenceWeek > 512) c -= 1024;
    if (referenceWeek - c > 512) c += 1024;
    // A reference within the first half of era 0 may pull the week below zero.
    if (c < 0) c += 1024;
    return c;
}

void UnpackGpsSubframes(const uint32_t words[kGpsSubframeWordCount], GpsEphemerisRecord& record,
                        int referenceWeek) {
    // Word k (3-10) of subframe s (1-3).
    auto W = [words](int subframe, int word) { return words[(subframe - 1) * 8 + (word - 3)]; };
    const double semicircle31 = std::numbers::pi * Pow2(-31);
    const double semicircle43 = std::numbers::pi * Pow2(-43);

    // Subframe 1: week, signal flags, accuracy, health and clock terms.
    const uint32_t w13 = W(1, 3);
    record.week = ResolveWeek(int(Bits(w13, 14, 23)), referenceWeek);
    record.codesOnL2 = int(Bits(w13, 12, 13));
    record.uraIndex = int(Bits(w13, 8, 11));
    record.svAccuracy = kUraMeters[record.uraIndex];
    record.svHealth = int(Bits(w13, 2, 7));
    record.iodc = int((Bits(w13, 0, 1) << 8) | Bits(W(1, 8), 16, 23));
    record.l2PDataFlag = int(Bits(W(1, 4), 23, 23));
    record.tgd = SignExtend(Bits(W(1, 7), 0, 7), 8) * Pow2(-31);
    record.toc = Bits(W(1, 8), 0, 15) * 16.0;
    record.af2 = SignExtend(Bits(W(1, 9), 16, 23), 8) * Pow2(-55);
    record.af1 = SignExtend(Bits(W(1, 9), 0, 15), 16) * Pow2(-43);
    record.af0 = SignExtend(Bits(W(1, 10), 2, 23), 22) * Pow2(-31);

    // Subframe 2.
    record.iode = int(Bits(W(2, 3), 16, 23));
    record.crs = SignExtend(Bits(W(2, 3), 0, 15), 16) * Pow2(-5);
    record.deltaN = SignExtend(Bits(W(2, 4), 8, 23), 16) * semicircle43;
    record.m0 = int32_t(Join8And24(W(2, 4), W(2, 5))) * semicircle31;
    record.cuc = SignExtend(Bits(W(2, 6), 8, 23), 16) * Pow2(-29);
    record.e = Join8And24(W(2, 6), W(2, 7)) * Pow2(-33);
    record.cus = SignExtend(Bits(W(2, 8), 8, 23), 16) * Pow2(-29);
    record.sqrtA = Join8And24(W(2, 8), W(2, 9)) * Pow2(-19);
    record.toe = Bits(W(2, 10), 8, 23) * 16.0;
    record.fitIntervalFlag = int(Bits(W(2, 10), 7, 7));

    // Subframe 3.
    record.cic = SignExtend(Bits(W(3, 3), 8, 23), 16) * Pow2(-29);
    record.omega0 = int32_t(Join8And24(W(3, 3), W(3, 4))) * semicircle31;
    record.cis = SignExtend(Bits(W(3, 5), 8, 23), 16) * Pow2(-29);
    record.i0 = int32_t(Join8And24(W(3, 5), W(3, 6))) * semicircle31;
    record.crc = SignExtend(Bits(W(3, 7), 8, 23), 16) * Pow2(-5);
    record.omega = int32_t(Join8And24(W(3, 7), W(3, 8))) * semicircle31;
    record.omegaDot = SignExtend(W(3, 9), 24) * semicircle43;
    record.idot = SignExtend(Bits(W(3, 10), 2, 15), 14) * semicircle43;
}

void AlignWeekToToe(GpsEphemerisRecord& record) {
    const double difference = record.transmissionTime - record.toe;
    if (difference > kSecondsPerHalfWeek) {
        ++record.week;
        record.transmissionTime -= kSecondsPerWeek;
    } else if (-difference > kSecondsPerHalfWeek) {
        --record.week;
        record.transmissionTime += kSecondsPerWeek;
    }
}
