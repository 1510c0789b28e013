#pragma once
// "[ALM1B]": the receiver's almanac, in one of three variants chosen by the length field L.
//
//   L = 862                       GPS body, no type byte.
//   L = 863, 588, 610 or 11 * k   U8 almanac type (0 GPS, 2 SBAS, 3 GLONASS), then that body.
//
//   GPS body (853 bytes):  U16 received week, U32 received ms, U16 almanac week, U32 toa, U8 PRN,
//                          then 35 pages of words 3-10 (3 bytes each, most significant first):
//                          the almanac pages of PRN 1-32, subframe 5 page 25, subframe 4 page 18,
//                          subframe 4 page 25.
//   SBAS body:             U8 count, count entries of 22 bytes.
//   GLONASS body:          the time record (two strings) when L = 610, a U16 day number when
//                          L = 588; then 24 slots of two strings. A string is three U32 words.
//
// Decoding a GLONASS almanac moves each slot to the frequency channel its almanac announces in
// the GLONASS channel table (and so the slot's wavelengths).

#include <cstdint>

#include "message/CZephMessageBase.h"
#include "message/GlonassChannelTable.h"

// One GPS almanac, decoded from its page, with the terms derived from it.
struct GpsAlmanacRecord {
    uint8_t svId = 0;                                            // 0: no almanac for this PRN
    uint16_t health = 0;                                         // 0 healthy, 1 not
    int16_t week = 0;                                            // almanac week of the header
    int32_t toa = 0;                                             // s
    double m0 = 0, e = 0, i0 = 0, argPerigee = 0, omegaDot = 0;  // rad, rad/s; omegaDot less Earth rate
    double af0 = 0, af1 = 0;                                     // s, s/s
    double n = 0;                                                // mean motion, rad/s
    double a = 0;                                                // semi-major axis, m
    double omega0Ref = 0;
    double eSquared = 0;
    double oneMinE2 = 0;  // sqrt(1 - e^2)
    double sinArgP = 0, cosArgP = 0, sinI0 = 0, cosI0 = 0;
    double almOmegaDot = 0;  // as broadcast, rad/s
    double almSqrt = 0;      // sqrt(m)
    double almOmega0 = 0;    // rad
};

// One GLONASS slot of the almanac. Member names follow the columns of the almanac dump.
struct GlnAlmanacRecord {
    int32_t reserved = 0;
    int32_t valid = 0;  // 1 when C = 1 and ln = 0
    uint8_t n = 0;      // slot
    uint8_t C = 0;      // health
    uint8_t M = 0;      // satellite type
    uint8_t ln = 0;
    int16_t H = 0;      // frequency channel
    double tau = 0;     // s
    double lamada = 0;  // rad
    double i = 0;       // rad
    double epsilon = 0;
    double omega = 0;        // rad
    double t_lamada = 0;     // s
    double T = 0;            // s
    double dot_delta_T = 0;  // s/orbit^2
    int32_t Na = 0;          // days
};

// The GLONASS time record of the almanac.
struct GlnUtcRecord {
    uint8_t N4 = 0;  // four-year interval
    uint8_t ln = 0;
    int32_t NA = 0;      // days
    double tau_gps = 0;  // s
    double tau_c = 0;    // s
    double B1 = 0;       // s
    double B2 = 0;       // s/day
    int32_t KP = 0;
};

struct SbasAlmanacRecord {
    uint8_t prn = 0;  // 120-138 when present
    uint8_t healthStatus = 0;
    double x = 0, y = 0, z = 0;              // m
    double xRate = 0, yRate = 0, zRate = 0;  // m/s
    int32_t t0 = 0;                          // s
};

class CZephALM1B : public CZephMessageBase {
  public:
    static constexpr uint8_t kTypeGps = 0;
    static constexpr uint8_t kTypeSbas = 2;
    static constexpr uint8_t kTypeGlonass = 3;

    static constexpr int kGpsLengthNoType = 862;
    static constexpr int kGpsLengthWithType = 863;
    static constexpr int kGlonassLengthWithDay = 588;
    static constexpr int kGlonassLengthWithTime = 610;

    static constexpr int kGpsBodySize = 853;
    static constexpr int kGpsPageCount = 35;  // 32 almanac pages and three further pages
    static constexpr int kGpsWordsPerPage = 8;
    static constexpr int kGpsPrnCount = 32;
    static constexpr int kSbasEntrySize = 22;
    static constexpr int kSbasRecordCount = 19;
    static constexpr int kSbasFirstPrn = 120;
    static constexpr int kGlonassSlotBodySize = 24 * 24;

    // Channel updates go to the given table, the one of whoever decodes.
    explicit CZephALM1B(GlonassChannelTable& channels);

    // Returns true when the payload was decoded. A refused frame (length outside the layout table,
    // unknown type, body shorter than its type needs, truncated) changes only the header fields.
    bool Decode(const char* frame, int length) override;

    // An 8-bit GPS week w widened to the full week next to almanacWeek.
    static int WidenWeek8(int w, int almanacWeek);
    // 0 healthy, 1 not, from the 8-bit health of an almanac page.
    static uint16_t AlmanacHealth(uint8_t health8);

    uint8_t GetAlmanacType() const { return almanacType_; }

    uint16_t GetGpsAlmRcvdWeek() const { return gps_.rcvdWeek; }
    uint32_t GetGpsAlmRcvdMsecs() const { return gps_.rcvdMsecs; }
    uint16_t GetGpsAlmWeek() const { return gps_.almWeek; }
    uint32_t GetGpsAlmToa() const { return gps_.almToa; }
    uint8_t GetGpsAlmPrn() const { return gps_.almPrn; }
    // Words 3-10 of page 0-34 as read (0 for any other page or word index).
    uint32_t GetGpsPageWord(int page, int word) const;

    uint32_t GetIonoValid() const { return gps_.ionoValid; }
    double GetIonoAlpha0() const { return gps_.alpha[0]; }
    double GetIonoAlpha1() const { return gps_.alpha[1]; }
    double GetIonoAlpha2() const { return gps_.alpha[2]; }
    double GetIonoAlpha3() const { return gps_.alpha[3]; }
    double GetIonoBeta0() const { return gps_.beta[0]; }
    double GetIonoBeta1() const { return gps_.beta[1]; }
    double GetIonoBeta2() const { return gps_.beta[2]; }
    double GetIonoBeta3() const { return gps_.beta[3]; }
    double GetUTCA0() const { return gps_.utcA0; }
    double GetUTCA1() const { return gps_.utcA1; }
    int16_t GetUTCLeapTimeDelta() const { return gps_.leapTimeDelta; }
    int32_t GetUTCRefTime() const { return gps_.utcRefTime; }
    int16_t GetUTCRefWeek() const { return gps_.utcRefWeek; }
    int16_t GetUTCLeapSecRefWeek() const { return gps_.leapSecRefWeek; }
    int16_t GetUTCLeapSecRefDay() const { return gps_.leapSecRefDay; }
    int16_t GetUTCLeapSeconds() const { return gps_.leapSeconds; }

    // PRN 1-32; any other PRN gives 0 or false.
    uint8_t GetSVHealth(int prn) const;
    uint8_t GetGPSAntiSpoof(int prn) const;
    bool HasAlmanac(int prn) const;
    uint16_t GetHealth(int prn) const { return Record(prn).health; }
    int16_t GetWeekNum(int prn) const { return Record(prn).week; }
    int32_t GetTOA(int prn) const { return Record(prn).toa; }
    double GetM0(int prn) const { return Record(prn).m0; }
    double GetE(int prn) const { return Record(prn).e; }
    double GetI0(int prn) const { return Record(prn).i0; }
    double GetArgPerigee(int prn) const { return Record(prn).argPerigee; }
    double GetOmegaDot(int prn) const { return Record(prn).omegaDot; }
    double GetAF0(int prn) const { return Record(prn).af0; }
    double GetAF1(int prn) const { return Record(prn).af1; }
    double GetN(int prn) const { return Record(prn).n; }
    double GetA(int prn) const { return Record(prn).a; }
    double GetOmega0Ref(int prn) const { return Record(prn).omega0Ref; }
    double GetESquared(int prn) const { return Record(prn).eSquared; }
    double GetOneMinE2(int prn) const { return Record(prn).oneMinE2; }
    double GetSinArgP(int prn) const { return Record(prn).sinArgP; }
    double GetCosArgP(int prn) const { return Record(prn).cosArgP; }
    double GetSinI0(int prn) const { return Record(prn).sinI0; }
    double GetCosI0(int prn) const { return Record(prn).cosI0; }
    double GetAlmOmegaDot(int prn) const { return Record(prn).almOmegaDot; }
    double GetAlmSqrt(int prn) const { return Record(prn).almSqrt; }
    double GetAlmOmega0(int prn) const { return Record(prn).almOmega0; }

    // Copies the record of slot 1-24 into out and returns true; for any other slot out gets an
    // empty record and the result is false. A null out gives false.
    bool GetGLNAlmanac(GlnAlmanacRecord* out, int slot) const;
    // Copies the GLONASS time record into out (ignored when null); returns out.
    GlnUtcRecord* GetGLNUtc(GlnUtcRecord* out) const;
    // Copies entry 0-18 (PRN 120-138) and returns true when it holds a satellite; false for an
    // empty entry, an index outside 0-18 or a null out.
    bool GetSBASAlmanac(SbasAlmanacRecord* out, int index) const;

  protected:
    // The bodies behind the type byte (bodySize: the payload bytes after it, by the length field);
    // each keeps its result only when the whole body was read.
    bool DecodeGps(ByteCursor& body);
    bool DecodeSbas(ByteCursor& body, int bodySize);
    bool DecodeGlonass(ByteCursor& body, int bodySize);
    void SetAlmanacType(uint8_t type) { almanacType_ = type; }

  private:
    // Everything a GPS almanac sets, decoded as a whole and kept only when complete.
    struct GpsState {
        uint16_t rcvdWeek = 0;
        uint32_t rcvdMsecs = 0;
        uint16_t almWeek = 0;
        uint32_t almToa = 0;
        uint8_t almPrn = 0;
        uint32_t pages[kGpsPageCount][kGpsWordsPerPage] = {};
        uint32_t ionoValid = 0;
        double alpha[4] = {};
        double beta[4] = {};
        double utcA0 = 0, utcA1 = 0;
        int16_t leapTimeDelta = 0;
        int32_t utcRefTime = 0;
        int16_t utcRefWeek = 0;
        int16_t leapSecRefWeek = 0;
        int16_t leapSecRefDay = 0;
        int16_t leapSeconds = 0;
        uint8_t svHealth[kGpsPrnCount + 1] = {};  // index PRN
        uint8_t antiSpoof[kGpsPrnCount + 1] = {};
        GpsAlmanacRecord records[kGpsPrnCount + 1] = {};
    };

    const GpsAlmanacRecord& Record(int prn) const;

    GlonassChannelTable* channels_;
    GpsState gps_;
    uint8_t almanacType_ = 0;
    GlnAlmanacRecord glonass_[kGlonassSlotCount];
    GlnUtcRecord glonassUtc_;
    SbasAlmanacRecord sbas_[kSbasRecordCount];
};
