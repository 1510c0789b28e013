#pragma once
// "[RTKSTATUS1B]": the RTK engine's navigation status and modes, reference station, satellite
// counts, ambiguity search, ambiguity masks per constellation, baseline and correction age.
//
// Form 1 is the compact layout (mask groups present as its flag byte says); every other form is
// the full layout, which carries the GPS masks only.

#include <cstdint>

#include "message/ByteCodec.h"
#include "message/CZephMessageBase.h"
#include "message/RtkSystemMasks.h"

// Smallest length field of each form (the compact one without mask groups).
inline constexpr int kRtkStatus1CompactMinLength = 38;
inline constexpr int kRtkStatus1FullMinLength = 54;

// Bits of the compact mask-flags byte: which mask groups follow it.
inline constexpr uint8_t kRtkGpsMasksFollow = 0x01;
inline constexpr uint8_t kRtkGlonassMasksFollow = 0x02;
inline constexpr uint8_t kRtkSbasMasksFollow = 0x10;

class CZephRTKSTATUS1B : public CZephMessageBase {
  public:
    CZephRTKSTATUS1B();

    // Returns false for a frame whose length field or bytes do not cover its layout (mask groups
    // included); every payload field then keeps the value of the last successful decode.
    bool Decode(const char* frame, int length) override;

    // 1 after a form-1 frame, 0 after any other.
    uint8_t IsCompact() const { return fields_.compact; }

    uint8_t GetNavStatus() const { return fields_.navStatus; }
    uint8_t GetPosSolMode() const { return fields_.posSolMode; }
    uint8_t GetDGPSMode() const { return fields_.dgpsMode; }
    uint16_t GetRefStnID() const { return fields_.refStnId; }
    uint16_t GetNumSatTrackBase() const { return fields_.numSatTrackBase; }
    uint16_t GetNumSatTrackRover() const { return fields_.numSatTrackRover; }
    uint16_t GetNumUsedL1() const { return fields_.numUsedL1; }
    uint16_t GetNumUsedL2() const { return fields_.numUsedL2; }
    uint16_t GetSearchFlag() const { return fields_.searchFlag; }
    uint32_t GetSearchDuration() const { return fields_.searchDuration; }

    // system: an RtkSystem value; any other number gives 0. The full form writes the GPS masks
    // only and leaves the GLONASS and SBAS ones as they were.
    uint32_t GetL1AmbMask(int system) const { return fields_.l1Amb.Get(system); }
    uint32_t GetL2AmbMask(int system) const { return fields_.l2Amb.Get(system); }
    uint32_t GetWLAmbMask(int system) const { return fields_.wlAmb.Get(system); }

    // Baseline in 1/2048 m.
    int32_t GetBaseN() const { return fields_.baseN; }
    int32_t GetBaseE() const { return fields_.baseE; }
    int32_t GetBaseU() const { return fields_.baseU; }
    // Correction age in 1/100 s.
    uint16_t GetCorrAge() const { return fields_.corrAge; }

  private:
    struct Fields {
        uint8_t compact = 0;
        uint8_t navStatus = 0;
        uint8_t posSolMode = 0;
        uint8_t dgpsMode = 0;
        uint16_t refStnId = 0;
        uint16_t numSatTrackBase = 0;
        uint16_t numSatTrackRover = 0;
        uint16_t numUsedL1 = 0;
        uint16_t numUsedL2 = 0;
        uint16_t searchFlag = 0;
        uint32_t searchDuration = 0;
        RtkSystemMasks l1Amb;
        RtkSystemMasks l2Amb;
        RtkSystemMasks wlAmb;
        int32_t baseN = 0;
        int32_t baseE = 0;
        int32_t baseU = 0;
        uint16_t corrAge = 0;
    };

    static void DecodeCompact(ByteCursor& payload, Fields& out);
    static void DecodeFull(ByteCursor& payload, Fields& out);

    Fields fields_;
};
