#include "message/CZephALM1B.h"
#include "message/NavWordBits.h"

#include <cmath>
#include <exception>
#include <numbers>

namespace {

// The value of pi of the GPS and GLONASS interface documents.
constexpr double kNavPi = 3.1415926535898;
constexpr double kEarthRate = 7.2921151467e-5;              // rad/s
constexpr double kGpsMu = 3.986005e14;                      // m^3/s^2
constexpr double kGlonassInclination = 1.0995574287564276;  // 63 degrees
constexpr double kGlonassDraconicPeriod = 43200.0;          // s

// Pages behind the 32 almanac pages.
constexpr int kHealthPage = 32;  // subframe 5 page 25
constexpr int kIonoPage = 33;    // subframe 4 page 18
constexpr int kAsPage = 34;      // subframe 4 page 25


GlnUtcRecord DecodeGlonassTime(const GlonassString& x, const GlonassString& y) {
    GlnUtcRecord r;
    r.N4 = uint8_t(Bits(x.w1, 11, 15));
    r.ln = uint8_t(Bits(x.w2, 8, 8));
    r.NA = int32_t(Bits(x.w0, 17, 27));
    r.tau_gps =
        SignMagnitude((Bits(x.w1, 0, 9) << 11) | Bits(x.w2, 9, 19), Bits(x.w1, 10, 10), Pow2(-30)) * 86400.0;
    const int shift = Bits(x.w0, 25, 26) == 1 ? 15 : 11;
    r.tau_c = SignMagnitude(((x.w0 & 0xFFFFu) << shift) | Bits(x.w1, 17, 31), Bits(x.w0, 16, 16), Pow2(-31));
    r.B1 = SignMagnitude(Bits(y.w0, 17, 26), Bits(y.w0, 27, 27), Pow2(-10));
    r.B2 = SignMagnitude(Bits(y.w0, 7, 15), Bits(y.w0, 16, 16), Pow2(-16));
    r.KP = int32_t(Bits(y.w0, 5, 6));
    return r;
}

GlnAlmanacRecord DecodeGlonassSlot(const GlonassString& w, const GlonassString& q, int32_t na) {
    GlnAlmanacRecord r;
    r.n = uint8_t(Bits(w.w0, 20, 24));
    r.C = uint8_t(Bits(w.w0, 27, 27));
    r.M = uint8_t(Bits(w.w0, 25, 26));
    r.ln = uint8_t(Bits(q.w2, 8, 8));
    r.H = int16_t(Bits(q.w2, 9, 13));
    if (r.H >= 25) r.H = int16_t(r.H - 32);  // 25-31 stand for -7 to -1
    r.tau = SignMagnitude(Bits(w.w0, 10, 18), Bits(w.w0, 19, 19), Pow2(-18));
    r.lamada =
        SignMagnitude((Bits(w.w0, 0, 8) << 11) | Bits(w.w1, 21, 31), Bits(w.w0, 9, 9), Pow2(-20)) * kNavPi;
    r.i = SignMagnitude(Bits(w.w1, 3, 19), Bits(w.w1, 20, 20), Pow2(-20)) * kNavPi + kGlonassInclination;
    r.epsilon = double((Bits(w.w1, 0, 2) << 12) | Bits(w.w2, 8, 19)) * Pow2(-20);
    r.omega = SignMagnitude(Bits(q.w0, 12, 26), Bits(q.w0, 27, 27), Pow2(-15)) * kNavPi;
    r.t_lamada = double((Bits(q.w0, 0, 11) << 9) | Bits(q.w1, 23, 31)) * Pow2(-5);
    r.T = SignMagnitude(Bits(q.w1, 1, 21), Bits(q.w1, 22, 22), Pow2(-9)) + kGlonassDraconicPeriod;
    r.dot_delta_T = SignMagnitude(Bits(q.w2, 14, 19), Bits(q.w1, 0, 0), Pow2(-14));
    r.valid = (r.C == 1 && r.ln == 0) ? 1 : 0;
    r.Na = na;
    return r;
}

// Decodes the almanac page of one PRN; an empty record when the page holds no usable almanac.
GpsAlmanacRecord DecodeGpsPage(const uint32_t (&words)[CZephALM1B::kGpsWordsPerPage], uint32_t headerToa,
                               uint16_t almWeek) {
    auto W = [&words](int word) { return words[word - 3]; };
    GpsAlmanacRecord r;
    const uint8_t svId = uint8_t(Bits(W(3), 16, 21));
    if (svId == 0) return {};
    const uint32_t toa = Bits(W(4), 16, 23) * 4096u;
    if (toa != headerToa) return {};
    const double sqrtA = Bits(W(6), 0, 23) * Pow2(-11);
    if (sqrtA < 5000.0 || sqrtA > 5300.0) return {};

    r.svId = svId;
    r.toa = int32_t(toa);
    r.week = int16_t(almWeek);
    r.e = Bits(W(3), 0, 15) * Pow2(-21);
    r.i0 = SignExtend(Bits(W(4), 0, 15), 16) * std::numbers::pi * Pow2(-19) + 0.3 * std::numbers::pi;
    const double omegaDotRaw = SignExtend(Bits(W(5), 8, 23), 16) * std::numbers::pi * Pow2(-38);
    r.health = CZephALM1B::AlmanacHealth(uint8_t(Bits(W(5), 0, 7)));
    const double omega0 = SignExtend(W(7), 24) * std::numbers::pi * Pow2(-23);
    r.argPerigee = SignExtend(W(8), 24) * std::numbers::pi * Pow2(-23);
    r.m0 = SignExtend(W(9), 24) * std::numbers::pi * Pow2(-23);
    r.af0 = SignExtend((Bits(W(10), 16, 23) << 3) | Bits(W(10), 2, 4), 11) * Pow2(-20);
    r.af1 = SignExtend((Bits(W(10), 8, 15) << 3) | Bits(W(10), 5, 7), 11) * Pow2(-38);

    r.a = sqrtA * sqrtA;
    r.n = std::sqrt(kGpsMu / (r.a * r.a * r.a));
    r.eSquared = r.e * r.e;
    r.oneMinE2 = std::sqrt(1.0 - r.eSquared);
    r.omega0Ref = omega0 - toa * kEarthRate;
    r.omegaDot = omegaDotRaw - kEarthRate;
    r.almOmegaDot = omegaDotRaw;
    r.almOmega0 = omega0;
    r.almSqrt = sqrtA;
    r.sinArgP = std::sin(r.argPerigee);
    r.cosArgP = std::cos(r.argPerigee);
    r.sinI0 = std::sin(r.i0);
    r.cosI0 = std::cos(r.i0);
    return r;
}

}  // namespace

CZephALM1B::CZephALM1B(GlonassChannelTable& channels) : CZephMessageBase("[ALM1B]"), channels_(&channels) {
    for (SbasAlmanacRecord& record : sbas_) record.prn = 0;
}

int CZephALM1B::WidenWeek8(int w, int almanacWeek) {
    int week = (almanacWeek & ~0xFF) | (w & 0xFF);
    if (std::abs(week - almanacWeek) <= 127) return week;
    if (week < almanacWeek) return week + 256;
    if (week >= 256) return week - 256;
    return week;
}

uint16_t CZephALM1B::AlmanacHealth(uint8_t health8) {
    if ((health8 & 0xE0) != 0) return 1;
    switch (health8 & 0x1F) {
        case 0:
        case 1:
        case 4:
        case 7:
        case 10:
        case 13:
        case 14:
        case 15:
        case 16:
        case 18:
        case 19:
        case 22:
        case 25:
            return 0;
        default:
            return 1;
    }
}

bool CZephALM1B::Decode(const char* frame, int length) {
    try {
        CZephMessageBase::Decode(frame, length);
        ByteCursor payload = ParseHeader(frame, length, GetFrameName());
        if (!payload.Ok()) return false;

        const int L = GetLength();
        int bodySize = L - kFrameHeaderSize;
        uint8_t type = kTypeGps;
        if (L != kGpsLengthNoType) {
            const bool typed = L == kGpsLengthWithType || L == kGlonassLengthWithDay ||
                               L == kGlonassLengthWithTime || L % 11 == 0;
            if (!typed) return false;
            type = payload.U8();
            if (!payload.Ok()) return false;
            --bodySize;
        }

        bool decoded = false;
        if (type == kTypeGps) {
            decoded = bodySize >= kGpsBodySize && DecodeGps(payload);
        } else if (type == kTypeSbas) {
            decoded = DecodeSbas(payload, bodySize);
        } else if (type == kTypeGlonass) {
            decoded = DecodeGlonass(payload, bodySize);
        }
        if (decoded) almanacType_ = type;
        return decoded;
    } catch (const std::exception&) {
        return false;
    }
}

bool CZephALM1B::DecodeGps(ByteCursor& body) {
    GpsState s;
    s.rcvdWeek = body.U16();
    s.rcvdMsecs = body.U32();
    s.almWeek = body.U16();
    s.almToa = body.U32();
    s.almPrn = body.U8();
    for (auto& page : s.pages) {
        for (uint32_t& word : page) word = ReadNavWord(body);
    }
    if (!body.Ok()) return false;

    // Ionosphere and UTC, subframe 4 page 18 (IS-GPS-200 scale factors).
    const uint32_t* io = s.pages[kIonoPage];
    auto IO = [io](int word) { return io[word - 3]; };
    auto S8 = [](uint32_t v) { return SignExtend(v, 8); };
    s.alpha[0] = S8(Bits(IO(3), 8, 15)) * Pow2(-30);
    s.alpha[1] = S8(Bits(IO(3), 0, 7)) * Pow2(-27);
    s.alpha[2] = S8(Bits(IO(4), 16, 23)) * Pow2(-24);
    s.alpha[3] = S8(Bits(IO(4), 8, 15)) * Pow2(-24);
    s.beta[0] = S8(Bits(IO(4), 0, 7)) * Pow2(11);
    s.beta[1] = S8(Bits(IO(5), 16, 23)) * Pow2(14);
    s.beta[2] = S8(Bits(IO(5), 8, 15)) * Pow2(16);
    s.beta[3] = S8(Bits(IO(5), 0, 7)) * Pow2(16);
    s.ionoValid = 1;
    s.utcA1 = SignExtend(IO(6), 24) * Pow2(-50);
    s.utcA0 = int32_t((IO(7) << 8) | Bits(IO(8), 16, 23)) * Pow2(-30);
    s.utcRefTime = int32_t(Bits(IO(8), 8, 15) * 4096);
    s.utcRefWeek = int16_t(WidenWeek8(int(Bits(IO(8), 0, 7)), s.almWeek));
    s.leapSecRefWeek = int16_t(WidenWeek8(int(Bits(IO(9), 8, 15)), s.almWeek));
    s.leapTimeDelta = int16_t(S8(Bits(IO(9), 16, 23)));
    s.leapSecRefDay = int16_t(Bits(IO(9), 0, 7));
    s.leapSeconds = int16_t(S8(Bits(IO(10), 16, 23)));

    // Six-bit health: PRN 1-24 in words 4-9 of subframe 5 page 25, four per word from bit 18 down.
    const uint32_t* hp = s.pages[kHealthPage];
    for (int prn = 1; prn <= 24; ++prn) {
        const int word = 4 + (prn - 1) / 4;
        const int lo = 18 - 6 * ((prn - 1) % 4);
        s.svHealth[prn] = uint8_t(Bits(hp[word - 3], lo, lo + 5));
    }
    // PRN 25-32 in subframe 4 page 25: word 8 bits 0-5, then words 9 and 10 from bit 18 down.
    const uint32_t* as = s.pages[kAsPage];
    s.svHealth[25] = uint8_t(Bits(as[8 - 3], 0, 5));
    for (int prn = 26; prn <= 32; ++prn) {
        const int word = 9 + (prn - 26) / 4;
        const int lo = 18 - 6 * ((prn - 26) % 4);
        s.svHealth[prn] = uint8_t(Bits(as[word - 3], lo, lo + 5));
    }
    // Four-bit anti-spoofing flags: PRN 1-4 in word 3 from bit 12 down, six per word in words
    // 4-7 from bit 20 down, PRN 29-32 in word 8 from bit 20 down.
    for (int prn = 1; prn <= 32; ++prn) {
        int word = 0;
        int lo = 0;
        if (prn <= 4) {
            word = 3;
            lo = 12 - 4 * (prn - 1);
        } else if (prn <= 28) {
            word = 4 + (prn - 5) / 6;
            lo = 20 - 4 * ((prn - 5) % 6);
        } else {
            word = 8;
            lo = 20 - 4 * (prn - 29);
        }
        s.antiSpoof[prn] = uint8_t(Bits(as[word - 3], lo, lo + 3));
    }

    for (int prn = 1; prn <= kGpsPrnCount; ++prn) {
        s.records[prn] = DecodeGpsPage(s.pages[prn - 1], s.almToa, s.almWeek);
    }
    gps_ = s;
    return true;
}

bool CZephALM1B::DecodeSbas(ByteCursor& body, int bodySize) {
    const uint8_t count = body.U8();
    if (!body.Ok() || bodySize < 1 + count * kSbasEntrySize) return false;
    // Read every entry before storing any, so a truncated frame changes nothing.
    SbasAlmanacRecord entries[255];
    for (int i = 0; i < count; ++i) {
        SbasAlmanacRecord& r = entries[i];
        r.prn = body.U8();
        r.healthStatus = body.U8();
        r.x = body.S32() * 2600.0;
        r.y = body.S32() * 2600.0;
        r.z = body.S32() * 26000.0;
        r.xRate = body.S16() * 10.0;
        r.yRate = body.S16() * 10.0;
        r.zRate = body.S16() * 60.0;
        r.t0 = int32_t(body.U16()) * 64;
    }
    if (!body.Ok()) return false;
    for (int i = 0; i < count; ++i) {
        const int index = entries[i].prn - kSbasFirstPrn;
        // A PRN outside 120-138 has no place in the table.
        if (index < 0 || index >= kSbasRecordCount) continue;
        sbas_[index] = entries[i];
    }
    return true;
}

bool CZephALM1B::DecodeGlonass(ByteCursor& body, int bodySize) {
    const int L = GetLength();
    const int header = L == kGlonassLengthWithTime ? 24 : L == kGlonassLengthWithDay ? 2 : 0;
    if (bodySize < header + kGlonassSlotBodySize) return false;

    GlnUtcRecord utc = glonassUtc_;
    int32_t na = 0;
    if (L == kGlonassLengthWithTime) {
        const GlonassString x = ReadGlonassString(body);
        const GlonassString y = ReadGlonassString(body);
        utc = DecodeGlonassTime(x, y);
        na = utc.NA;
    } else if (L == kGlonassLengthWithDay) {
        na = body.U16();
    }
    GlnAlmanacRecord slots[kGlonassSlotCount];
    for (GlnAlmanacRecord& slot : slots) {
        const GlonassString w = ReadGlonassString(body);
        const GlonassString q = ReadGlonassString(body);
        slot = DecodeGlonassSlot(w, q, na);
    }
    if (!body.Ok()) return false;

    glonassUtc_ = utc;
    for (int i = 0; i < kGlonassSlotCount; ++i) {
        glonass_[i] = slots[i];
        channels_->UpdateSlotChannel(slots[i].n, slots[i].H);
    }
    return true;
}

const GpsAlmanacRecord& CZephALM1B::Record(int prn) const {
    static const GpsAlmanacRecord kEmpty{};
    if (prn < 1 || prn > kGpsPrnCount) return kEmpty;
    return gps_.records[prn];
}

uint32_t CZephALM1B::GetGpsPageWord(int page, int word) const {
    if (page < 0 || page >= kGpsPageCount || word < 3 || word > 10) return 0;
    return gps_.pages[page][word - 3];
}

uint8_t CZephALM1B::GetSVHealth(int prn) const {
    return prn >= 1 && prn <= kGpsPrnCount ? gps_.svHealth[prn] : 0;
}

uint8_t CZephALM1B::GetGPSAntiSpoof(int prn) const {
    return prn >= 1 && prn <= kGpsPrnCount ? gps_.antiSpoof[prn] : 0;
}

bool CZephALM1B::HasAlmanac(int prn) const { return Record(prn).svId != 0; }

bool CZephALM1B::GetGLNAlmanac(GlnAlmanacRecord* out, int slot) const {
    if (out == nullptr) return false;
    if (!GlonassChannelTable::IsValidSlot(slot)) {
        *out = GlnAlmanacRecord{};
        return false;
    }
    *out = glonass_[slot - 1];
    return true;
}

GlnUtcRecord* CZephALM1B::GetGLNUtc(GlnUtcRecord* out) const {
    if (out != nullptr) *out = glonassUtc_;
    return out;
}

bool CZephALM1B::GetSBASAlmanac(SbasAlmanacRecord* out, int index) const {
    if (out == nullptr || index < 0 || index >= kSbasRecordCount) return false;
    const SbasAlmanacRecord& r = sbas_[index];
    if (r.prn < kSbasFirstPrn || r.prn >= kSbasFirstPrn + kSbasRecordCount) return false;
    *out = r;
    return true;
}
