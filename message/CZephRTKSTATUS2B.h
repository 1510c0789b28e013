#pragma once
// "[RTKSTATUS2B]": the RTK filter's state bits, ambiguity and ionosphere masks per constellation,
// accuracy and ambiguity ratios, reset cause, error code, model settings, ages and per-satellite
// residuals.
//
// Form 1 is the compact layout (all three constellations' masks, 21-byte satellite records); every
// other form is the full layout (GPS masks only, accuracy and raw ratio, 22-byte records).

#include <cstdint>
#include <vector>

#include "message/ByteCodec.h"
#include "message/CZephMessageBase.h"
#include "message/RtkSystemMasks.h"

// Payload bytes before the satellite records, and the size of one record, per form.
inline constexpr int kRtkStatus2CompactHeaderSize = 55;
inline constexpr int kRtkStatus2CompactRecordSize = 21;
inline constexpr int kRtkStatus2FullHeaderSize = 35;
inline constexpr int kRtkStatus2FullRecordSize = 22;

// One satellite of the RTK filter: identity, position in the sky and residuals.
class CRTKSatStatus {
  public:
    // Compact records add 120 to the PRN of satellite type 3 (SBAS).
    uint8_t GetPRN() const { return prn_; }
    // Compact records only; a full record leaves it as it was.
    uint8_t GetSatType() const { return satType_; }
    uint32_t GetStatusBitMask() const { return statusBitMask_; }
    // Degrees.
    uint16_t GetAzim() const { return azim_; }
    // Degrees.
    uint8_t GetElev() const { return elev_; }
    // Residuals as sent scaled: code ones by 1/100, carrier and ionosphere ones by 1/1024.
    float GetCA() const { return ca_; }
    float GetP1() const { return p1_; }
    float GetL1() const { return l1_; }
    float GetP2() const { return p2_; }
    float GetL2() const { return l2_; }
    float GetIono() const { return iono_; }
    float GetSigmaIono() const { return sigmaIono_; }

  private:
    friend class CZephRTKSTATUS2B;

    uint8_t prn_ = 0;
    uint8_t satType_ = 0;
    uint32_t statusBitMask_ = 0;
    uint16_t azim_ = 0;
    uint8_t elev_ = 0;
    float ca_ = 0;
    float p1_ = 0;
    float l1_ = 0;
    float p2_ = 0;
    float l2_ = 0;
    float iono_ = 0;
    float sigmaIono_ = 0;
};

class CZephRTKSTATUS2B : public CZephMessageBase {
  public:
    CZephRTKSTATUS2B();

    // Returns false for a frame whose length field or bytes do not cover the header and the number
    // of records it announces; every payload field then keeps the value of the last successful
    // decode.
    bool Decode(const char* frame, int length) override;

    // 1 after a form-1 frame, 0 after any other.
    uint8_t IsCompact() const { return fields_.compact; }

    // Bits of the state byte, not shifted: 0-3, 0 or 4, 0 or 8, 0 or 0x80.
    uint8_t GetKFPosState() const { return fields_.state & 0x03; }
    uint8_t GetTropoState() const { return fields_.state & 0x04; }
    uint8_t GetL1L2Offset() const { return fields_.state & 0x08; }
    uint8_t GetKFNotInit() const { return fields_.state & 0x80; }

    // system: an RtkSystem value; any other number gives 0. The full form writes the GPS masks
    // only and leaves the GLONASS and SBAS ones as they were.
    uint32_t GetL1AmbMask(int system) const { return fields_.l1Amb.Get(system); }
    uint32_t GetL2AmbMask(int system) const { return fields_.l2Amb.Get(system); }
    uint32_t GetIonoBitMask(int system) const { return fields_.iono.Get(system); }

    // 0 after a compact frame.
    float GetAccuracy() const { return fields_.accuracy; }
    // Full form only; a compact frame leaves it as it was.
    float GetRawAmbRatio() const { return fields_.rawAmbRatio; }
    float GetSmoothAmbRatio() const { return fields_.smoothAmbRatio; }
    uint32_t GetResetCause() const { return fields_.resetCause; }
    uint32_t GetErrorCode() const { return fields_.errorCode; }
    uint8_t GetPosModel() const { return fields_.posModel; }
    uint8_t GetMultipath() const { return fields_.multipath; }
    uint8_t GetTimeSync() const { return fields_.timeSync; }
    uint8_t GetRTKEnable() const { return fields_.rtkEnable; }
    uint16_t GetAge() const { return fields_.age; }
    uint8_t GetAgeAR() const { return fields_.ageAR; }
    uint8_t GetNumSat() const { return fields_.numSat; }

    // Throws std::invalid_argument for an index outside the satellite records.
    const CRTKSatStatus& GetSatBlock(uint8_t index) const;

  private:
    struct Fields {
        uint8_t compact = 0;
        uint8_t state = 0;
        RtkSystemMasks l1Amb;
        RtkSystemMasks l2Amb;
        RtkSystemMasks iono;
        float accuracy = 0;
        float rawAmbRatio = 0;
        float smoothAmbRatio = 0;
        uint32_t resetCause = 0;
        uint32_t errorCode = 0;
        uint8_t posModel = 0;
        uint8_t multipath = 0;
        uint8_t timeSync = 0;
        uint8_t rtkEnable = 0;
        uint16_t age = 0;
        uint8_t ageAR = 0;
        uint8_t numSat = 0;
        std::vector<CRTKSatStatus> sats;
    };

    static void DecodeCompactHeader(ByteCursor& payload, Fields& out);
    static void DecodeFullHeader(ByteCursor& payload, Fields& out);
    // The L1, L2 and iono masks of one system.
    static void DecodeMasks(ByteCursor& payload, RtkSystem system, Fields& out);
    // The fields from the reset cause to the satellite count, alike in both layouts.
    static void DecodeHeaderTail(ByteCursor& payload, Fields& out);
    static void DecodeRecord(ByteCursor& payload, bool compact, CRTKSatStatus& sat);

    Fields fields_;
};
