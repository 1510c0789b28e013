#include "message/CZephEPHEM1B.h"
#include "message/NavWordBits.h"

namespace {

constexpr uint8_t kP1Minutes[4] = {0, 30, 45, 60};
constexpr float kFtMeters[16] = {1, 2, 2.5f, 4, 5, 7, 10, 12, 14, 16, 32, 64, 128, 256, 512, 516};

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

int GlonassP1Bits(int minutes) {
    switch (minutes) {
        case 30:
            return 1;
        case 45:
            return 2;
        case 60:
            return 3;
        default:
            return 0;
    }
}

CZephEPHEM1B::CZephEPHEM1B() : CZephMessageBase("[EPHEM1B]") {}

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
    UnpackGpsSubframes(words, gps_, GetWeek());
    // The message's own week rule: without a frame week the current era is assumed.
    txWeek_ = int16_t(ResolveGpsWeek10(gps_.week, GetWeek()));
    valid_ = 1;
    return true;
}

bool CZephEPHEM1B::DecodeGlonass(ByteCursor& payload) {
    const uint8_t slot = payload.U8();
    GlonassString s[4];
    for (GlonassString& string : s) string = ReadGlonassString(payload);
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
