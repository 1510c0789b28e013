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
#include "message/GpsSubframes.h"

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

// P1 from its minutes back to the two bits the frame sends (0 for a value it cannot send).
int GlonassP1Bits(int minutes);

class CZephEPHEM1B : public CZephMessageBase {
  public:
    static constexpr uint8_t kTypeGps = 0;
    static constexpr uint8_t kTypeGlonass = 3;
    // QZSS in the GPS layout: refused here, read by the multi-system decoder (CMultiSystemEPHEM1B).
    static constexpr uint8_t kTypeQzss = 5;
    // Smallest length fields that hold a whole body.
    static constexpr int kMinGpsLength = 82;       // forms 0, 2-15
    static constexpr int kMinGpsLengthForm1 = 83;  // form 1, behind the type byte
    static constexpr int kMinGlonassLength = 59;   // form 1 only
    static constexpr int kNavWordCount = kGpsSubframeWordCount;

    CZephEPHEM1B();

    // Returns true when the payload was decoded. A refused frame (short, truncated, unknown
    // ephemeris type) leaves every field but the header and the type byte as it was.
    bool Decode(const char* frame, int length) override;

    uint8_t GetSVID() const { return svid_; }
    uint8_t GetEphemerisType() const { return ephemerisType_; }
    int16_t GetValid() const { return valid_; }
    int16_t GetTxWeek() const { return txWeek_; }
    // The 10-bit week as broadcast in subframe 1.
    int16_t GetTxWeekRaw() const { return int16_t(gps_.week & 1023); }
    uint8_t GetHealth() const { return uint8_t(gps_.svHealth); }
    uint8_t GetL2Code() const { return uint8_t(gps_.codesOnL2); }
    uint8_t GetL2PCode() const { return uint8_t(gps_.l2PDataFlag); }
    uint8_t GetFitInterval() const { return uint8_t(gps_.fitIntervalFlag); }
    int16_t GetURA() const { return int16_t(gps_.uraIndex); }
    uint16_t GetIODC() const { return uint16_t(gps_.iodc); }
    uint16_t GetIODE() const { return uint16_t(gps_.iode); }
    double GetTGD() const { return gps_.tgd; }
    double GetTOC() const { return gps_.toc; }
    double GetAF2() const { return gps_.af2; }
    double GetAF1() const { return gps_.af1; }
    double GetAF0() const { return gps_.af0; }
    double GetCRS() const { return gps_.crs; }
    double GetDeltaN() const { return gps_.deltaN; }
    double GetM0() const { return gps_.m0; }
    double GetCUC() const { return gps_.cuc; }
    double GetE() const { return gps_.e; }
    double GetCUS() const { return gps_.cus; }
    double GetSQRTA() const { return gps_.sqrtA; }
    double GetTOE() const { return gps_.toe; }
    double GetCIC() const { return gps_.cic; }
    double GetOmega0() const { return gps_.omega0; }
    double GetCIS() const { return gps_.cis; }
    double GetI0() const { return gps_.i0; }
    double GetCRC() const { return gps_.crc; }
    double GetArgPerigee() const { return gps_.omega; }
    double GetOmegaDotE() const { return gps_.omegaDot; }
    double GetIDOT() const { return gps_.idot; }
    // The 24 subframe words of the last GPS ephemeris, each in the low three bytes.
    const uint32_t* GetNavWords() const { return navWords_; }

    // Copies the GLONASS record out; a null out is ignored.
    void GetGLNEphemeris(GlnEphemerisRecord* out) const;

  protected:
    // The bodies behind the type byte; each keeps its result only when the whole body was read.
    bool DecodeGps(ByteCursor& payload);
    bool DecodeGlonass(ByteCursor& payload);
    void SetEphemerisType(uint8_t type) { ephemerisType_ = type; }
    void SetSVID(uint8_t svid) { svid_ = svid; }

  private:
    uint8_t svid_ = 0;
    uint8_t ephemerisType_ = 0;
    uint32_t navWords_[kNavWordCount] = {};

    int16_t valid_ = 0;
    int16_t txWeek_ = 0;
    GpsEphemerisRecord gps_;

    GlnEphemerisRecord glonass_;
};
