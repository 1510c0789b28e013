#include "message/CZephEPHEM1B.h"
#include "message/NavWordBits.h"

#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;


// A 32-bit term split into the low 8 bits of one word (high part) and all 24 bits of the next.
constexpr uint32_t Join8And24(uint32_t highWord, uint32_t lowWord) {
    return (Bits(highWord, 0, 7) << 24) | Bits(lowWord, 0, 23);
}

constexpr uint8_t kP1Minutes[4] = {0, 30, 45, 60};
constexpr float kFtMeters[16] = {1, 2, 2.5f, 4, 5, 7, 10, 12, 14, 16, 32, 64, 128, 256, 512, 516};

// Era used when no full week is at hand: the one that began at the 2019 roll-over.
constexpr int kFallbackEraStartWeek = 2048;

struct GlonassString {
    uint32_t w0 = 0, w1 = 0, w2 = 0;
};

// Position (m), velocity (m/s) and acceleration (m/s^2) along one axis, from strings 1-3.
struct GlonassAxis {
    double position, velocity, acceleration;
};

GlonassAxis DecodeAxis(const GlonassString& s) {
    GlonassAxis axis;
    axis.position =
        SignMagnitude((Bits(s.w1, 0, 13) << 12) | Bits(s.w2, 8, 19), Bits(s.w1, 14, 14), Pow2(-11)) * 1000.0;
    axis.velocity =
        SignMagnitude((Bits(s.w0, 0, 10) << 12) | Bits(s.w1, 20, 31), Bits(s.w0, 11, 11), Pow2(-20)) * 1000.0;
    axis.acceleration = SignMagnitude(Bits(s.w1, 15, 18), Bits(s.w1, 19, 19), Pow2(-30)) * 1000.0;
    return axis;
}

}  // namespace

CZephEPHEM1B::CZephEPHEM1B() : CZephMessageBase("[EPHEM1B]") {}

int CZephEPHEM1B::ResolveWeek10(int week10, int referenceWeek) {
    const int w = week10 & 1023;
    if (referenceWeek <= 0) return w + kFallbackEraStartWeek;
    int c = w + (referenceWeek - referenceWeek % 1024);
    if (c - referenceWeek > 512) c -= 1024;
    if (referenceWeek - c > 512) c += 1024;
    // A reference within the first half of era 0 may pull the week below zero.
    if (c < 0) c += 1024;
    return c;
}

bool CZephEPHEM1B::Decode(const char* frame, int length) {
    CZephMessageBase::Decode(frame, length);
    ByteCursor payload = ParseHeader(frame, length, GetFrameName());
    if (!payload.Ok()) return false;

    uint8_t type = kTypeGps;
    if (GetForm() == 1) {
        type = payload.U8();
        if (!payload.Ok()) return false;
    }
    ephemerisType_ = type;

    if (type == kTypeGps) {
        const int minimum = GetForm() == 1 ? kMinGpsLengthForm1 : kMinGpsLength;
        return GetLength() >= minimum && DecodeGps(payload);
    }
    if (type == kTypeGlonass) return GetLength() >= kMinGlonassLength && DecodeGlonass(payload);
    return false;
}

bool CZephEPHEM1B::DecodeGps(ByteCursor& payload) {
    const uint8_t svid = payload.U8();
    uint32_t words[kNavWordCount];
    for (uint32_t& word : words) word = ReadNavWord(payload);
    if (!payload.Ok()) return false;

    svid_ = svid;
    for (int i = 0; i < kNavWordCount; ++i) navWords_[i] = words[i];
    valid_ = 0;

    // Word k (3-10) of subframe s (1-3). Scale factors from IS-GPS-200, subframes 1-3.
    auto W = [&words](int subframe, int word) { return words[(subframe - 1) * 8 + (word - 3)]; };
    const double semicircle31 = kPi * Pow2(-31);
    const double semicircle43 = kPi * Pow2(-43);

    // Subframe 1: clock terms.
    const uint32_t w13 = W(1, 3);
    txWeekRaw_ = int16_t(Bits(w13, 14, 23));
    l2Code_ = uint8_t(Bits(w13, 12, 13));
    ura_ = int16_t(Bits(w13, 8, 11));
    health_ = uint8_t(Bits(w13, 2, 7));
    iodc_ = uint16_t((Bits(w13, 0, 1) << 8) | Bits(W(1, 8), 16, 23));
    l2PCode_ = uint8_t(Bits(W(1, 4), 23, 23));
    tgd_ = SignExtend(Bits(W(1, 7), 0, 7), 8) * Pow2(-31);
    toc_ = Bits(W(1, 8), 0, 15) * 16.0;
    af2_ = SignExtend(Bits(W(1, 9), 16, 23), 8) * Pow2(-55);
    af1_ = SignExtend(Bits(W(1, 9), 0, 15), 16) * Pow2(-43);
    af0_ = SignExtend(Bits(W(1, 10), 2, 23), 22) * Pow2(-31);

    // Subframe 2.
    iode_ = uint16_t(Bits(W(2, 3), 16, 23));
    crs_ = SignExtend(Bits(W(2, 3), 0, 15), 16) * Pow2(-5);
    deltaN_ = SignExtend(Bits(W(2, 4), 8, 23), 16) * semicircle43;
    m0_ = int32_t(Join8And24(W(2, 4), W(2, 5))) * semicircle31;
    cuc_ = SignExtend(Bits(W(2, 6), 8, 23), 16) * Pow2(-29);
    e_ = Join8And24(W(2, 6), W(2, 7)) * Pow2(-33);
    cus_ = SignExtend(Bits(W(2, 8), 8, 23), 16) * Pow2(-29);
    sqrtA_ = Join8And24(W(2, 8), W(2, 9)) * Pow2(-19);
    toe_ = Bits(W(2, 10), 8, 23) * 16.0;
    fitInterval_ = uint8_t(Bits(W(2, 10), 7, 7));

    // Subframe 3.
    cic_ = SignExtend(Bits(W(3, 3), 8, 23), 16) * Pow2(-29);
    omega0_ = int32_t(Join8And24(W(3, 3), W(3, 4))) * semicircle31;
    cis_ = SignExtend(Bits(W(3, 5), 8, 23), 16) * Pow2(-29);
    i0_ = int32_t(Join8And24(W(3, 5), W(3, 6))) * semicircle31;
    crc_ = SignExtend(Bits(W(3, 7), 8, 23), 16) * Pow2(-5);
    argPerigee_ = int32_t(Join8And24(W(3, 7), W(3, 8))) * semicircle31;
    omegaDot_ = SignExtend(W(3, 9), 24) * semicircle43;
    idot_ = SignExtend(Bits(W(3, 10), 2, 15), 14) * semicircle43;

    txWeek_ = int16_t(ResolveWeek10(txWeekRaw_, GetWeek()));
    valid_ = 1;
    return true;
}

bool CZephEPHEM1B::DecodeGlonass(ByteCursor& payload) {
    const uint8_t slot = payload.U8();
    GlonassString s[4];
    for (GlonassString& string : s) {
        string.w0 = payload.U32();
        string.w1 = payload.U32();
        string.w2 = payload.U32();
    }
    if (!payload.Ok()) return false;

    svid_ = slot;
    GlnEphemerisRecord r;

    // String 1: frequency channel, P1, tk, x.
    r.H = int32_t(s[0].w2 >> 20);
    if (r.H >= 25) r.H -= 32;  // 25-31 stand for -7 to -1
    r.P1 = kP1Minutes[Bits(s[0].w0, 24, 25)];
    r.tk = int32_t(Bits(s[0].w0, 19, 23) * 3600 + Bits(s[0].w0, 13, 18) * 60 + Bits(s[0].w0, 12, 12) * 30);

    // String 2: health, P2, tb, y.
    r.Bn = uint8_t(Bits(s[1].w0, 25, 27));
    r.P2 = uint8_t(Bits(s[1].w0, 24, 24));
    r.IODE = uint8_t(Bits(s[1].w0, 17, 23));
    r.tb = int32_t(r.IODE) * 900;

    // String 3: P3, gamma, P, ln, z.
    r.P3 = uint8_t(Bits(s[2].w0, 27, 27));
    r.gama = SignMagnitude(Bits(s[2].w0, 16, 25), Bits(s[2].w0, 26, 26), Pow2(-40));
    r.P = uint8_t(Bits(s[2].w0, 13, 14));
    r.ln = uint8_t(Bits(s[2].w0, 12, 12));

    const GlonassAxis x = DecodeAxis(s[0]);
    const GlonassAxis y = DecodeAxis(s[1]);
    const GlonassAxis z = DecodeAxis(s[2]);
    r.px = x.position;
    r.py = y.position;
    r.pz = z.position;
    r.vx = x.velocity;
    r.vy = y.velocity;
    r.vz = z.velocity;
    r.ax = x.acceleration;
    r.ay = y.acceleration;
    r.az = z.acceleration;

    // String 4: clock terms, age, accuracy, day number, satellite type.
    const GlonassString& s4 = s[3];
    r.tau = SignMagnitude(Bits(s4.w0, 6, 26), Bits(s4.w0, 27, 27), Pow2(-30));
    r.delta_tau = SignMagnitude(Bits(s4.w0, 1, 4), Bits(s4.w0, 5, 5), Pow2(-30));
    r.En = uint8_t((Bits(s4.w0, 0, 0) << 4) | Bits(s4.w1, 28, 31));
    r.P4 = uint8_t(Bits(s4.w1, 13, 13));
    r.Ft = kFtMeters[Bits(s4.w1, 9, 12)];
    r.Nt = int32_t((Bits(s4.w1, 0, 5) << 5) | Bits(s4.w2, 15, 19));
    r.M = uint8_t(Bits(s4.w2, 8, 9));

    r.valid = (r.Bn <= 3 && r.ln == 0) ? 1 : 0;
    r.n = slot;
    r.recordPresent = 1;
    r.week = GetWeek();
    r.tow = GetTowMs() / 1000.0;
    glonass_ = r;
    return true;
}

void CZephEPHEM1B::GetGLNEphemeris(GlnEphemerisRecord* out) const {
    if (out != nullptr) *out = glonass_;
}
