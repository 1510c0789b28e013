#pragma once
// "[EPHEM1B]": the broadcast ephemeris of one satellite. For GPS the data bits of subframes 1-3,
// decoded into Keplerian orbit and clock terms; for GLONASS four navigation strings, decoded
// into a position/velocity/acceleration record.
//
// Payload: form 1 starts with a U8 ephemeris type (0 GPS, 3 GLONASS); every other form is GPS.
//   GPS body:     U8 PRN, 24 words of 3 bytes, most significant byte first: words 3-10 of
//                 subframes 1, 2 and 3 (data bits only, parity removed).
//   GLONASS body: U8 slot, strings 1-4 of three little-endian U32 words each.

#include <cstdint>

#include "message/CZephMessageBase.h"

// One GLONASS ephemeris, as decoded from navigation strings 1-4. Member names follow the
// columns of the ephemeris dump.
struct GlnEphemerisRecord {
    int32_t recordPresent = 0;  // 1 once a GLONASS frame was decoded
    int32_t valid = 0;          // 1 when Bn <= 3 and ln == 0
    uint8_t P1 = 0;             // minutes: 0, 30, 45 or 60
    uint8_t P2 = 0;
    uint8_t P3 = 0;
    uint8_t Bn = 0;  // health
    uint8_t En = 0;  // age of the data in days
    int32_t tk = 0;  // s
    int32_t tb = 0;  // s
    double gama = 0;
    double tau = 0;                 // s
    double px = 0, py = 0, pz = 0;  // m
    double vx = 0, vy = 0, vz = 0;  // m/s
    double ax = 0, ay = 0, az = 0;  // m/s^2
    uint8_t P = 0;
    uint8_t ln = 0;
    uint8_t P4 = 0;
    uint8_t n = 0;  // slot
    uint8_t M = 0;
    float Ft = 0;          // m
    double delta_tau = 0;  // s
    int32_t Nt = 0;        // days
    uint8_t IODE = 0;      // tb unscaled
    uint16_t week = 0;     // frame header week
    double tow = 0;        // frame header time of week, s
    int32_t H = 0;         // frequency channel
};

class CZephEPHEM1B : public CZephMessageBase {
  public:
    static constexpr uint8_t kTypeGps = 0;
    static constexpr uint8_t kTypeGlonass = 3;
    // Smallest length fields that hold a whole body.
    static constexpr int kMinGpsLength = 82;       // forms 0, 2-15
    static constexpr int kMinGpsLengthForm1 = 83;  // form 1, behind the type byte
    static constexpr int kMinGlonassLength = 59;   // form 1 only
    static constexpr int kNavWordCount = 24;

    CZephEPHEM1B();

    // Returns true when the payload was decoded. A refused frame (short, truncated, unknown
    // ephemeris type) leaves every field but the header and the type byte as it was.
    bool Decode(const char* frame, int length) override;

    // Widens a 10-bit GPS week to the full week nearest referenceWeek with the same low 10 bits.
    // A referenceWeek of 0 means none is known: the week is then placed in the era that began
    // at the 2019 roll-over (week 2048).
    static int ResolveWeek10(int week10, int referenceWeek);

    uint8_t GetSVID() const { return svid_; }
    uint8_t GetEphemerisType() const { return ephemerisType_; }
    int16_t GetValid() const { return valid_; }
    int16_t GetTxWeek() const { return txWeek_; }
    // The 10-bit week as broadcast in subframe 1.
    int16_t GetTxWeekRaw() const { return txWeekRaw_; }
    uint8_t GetHealth() const { return health_; }
    uint8_t GetL2Code() const { return l2Code_; }
    uint8_t GetL2PCode() const { return l2PCode_; }
    uint8_t GetFitInterval() const { return fitInterval_; }
    int16_t GetURA() const { return ura_; }
    uint16_t GetIODC() const { return iodc_; }
    uint16_t GetIODE() const { return iode_; }
    double GetTGD() const { return tgd_; }
    double GetTOC() const { return toc_; }
    double GetAF2() const { return af2_; }
    double GetAF1() const { return af1_; }
    double GetAF0() const { return af0_; }
    double GetCRS() const { return crs_; }
    double GetDeltaN() const { return deltaN_; }
    double GetM0() const { return m0_; }
    double GetCUC() const { return cuc_; }
    double GetE() const { return e_; }
    double GetCUS() const { return cus_; }
    double GetSQRTA() const { return sqrtA_; }
    double GetTOE() const { return toe_; }
    double GetCIC() const { return cic_; }
    double GetOmega0() const { return omega0_; }
    double GetCIS() const { return cis_; }
    double GetI0() const { return i0_; }
    double GetCRC() const { return crc_; }
    double GetArgPerigee() const { return argPerigee_; }
    double GetOmegaDotE() const { return omegaDot_; }
    double GetIDOT() const { return idot_; }

    // Copies the GLONASS record out; a null out is ignored.
    void GetGLNEphemeris(GlnEphemerisRecord* out) const;

  private:
    bool DecodeGps(ByteCursor& payload);
    bool DecodeGlonass(ByteCursor& payload);

    uint8_t svid_ = 0;
    uint8_t ephemerisType_ = 0;
    uint32_t navWords_[kNavWordCount] = {};

    int16_t valid_ = 0;
    int16_t txWeek_ = 0;
    int16_t txWeekRaw_ = 0;
    uint8_t health_ = 0;
    uint8_t l2Code_ = 0;
    uint8_t l2PCode_ = 0;
    uint8_t fitInterval_ = 0;
    int16_t ura_ = 0;
    uint16_t iodc_ = 0;
    uint16_t iode_ = 0;
    double tgd_ = 0;
    double toc_ = 0;
    double af2_ = 0;
    double af1_ = 0;
    double af0_ = 0;
    double crs_ = 0;
    double deltaN_ = 0;
    double m0_ = 0;
    double cuc_ = 0;
    double e_ = 0;
    double cus_ = 0;
    double sqrtA_ = 0;
    double toe_ = 0;
    double cic_ = 0;
    double omega0_ = 0;
    double cis_ = 0;
    double i0_ = 0;
    double crc_ = 0;
    double argPerigee_ = 0;
    double omegaDot_ = 0;
    double idot_ = 0;

    GlnEphemerisRecord glonass_;
};
