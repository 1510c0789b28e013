#pragma once
// The receiver's navigation solution, "[PVT1B]" (and "[PVT2B]" frames, which share its layouts).
//
// Two layouts: the full form (doubles and floats) and the compact form (scaled integers with optional
// satellite mask words). Every getter answers from the form last decoded, in one unit whatever the form.
//   "[PVT1B]": form 0 full, form 1 compact, form 2 compact followed by NavSts2.
//   "[PVT2B]": forms 0 and 1 full, form 2 compact followed by NavSts2.
// Getters marked "compact only" return 0 (or false) after a full-form frame.

#include <cstdint>
#include <string>

#include "message/ByteCodec.h"
#include "message/CZephMessageBase.h"

// Smallest length field of each form; the compact minimums leave out the optional mask words.
inline constexpr int kPvtFullMinLength = 100;
inline constexpr int kPvtCompactMinLength = 59;
inline constexpr int kPvtCompactNavSts2MinLength = 60;

// Bits of the compact mask-flags byte: which mask groups follow it.
inline constexpr uint8_t kPvtGpsMasksFollow = 0x01;
inline constexpr uint8_t kPvtGlnMasksFollow = 0x02;
inline constexpr uint8_t kPvtSbasMasksFollow = 0x10;

class CZephPVT1B : public CZephMessageBase {
  public:
    CZephPVT1B();

    // Decodes a "[PVT1B]" or "[PVT2B]" frame of a form its name allows. Returns false, leaving every
    // payload field as the last successful decode left it, for a short frame, an unknown form or
    // another name; the header getters then hold the new frame's header when it could be read.
    bool Decode(const char* frame, int length) override;

    uint8_t IsCompact() const { return fields_.compact; }

    // Status.
    uint8_t GetNavSts() const { return fields_.c.navSts; }                // compact only
    uint8_t GetNavSts2() const { return fields_.c.navSts2; }              // compact form 2 only
    uint8_t GetPackedNavMode() const { return fields_.c.packedNavMode; }  // compact only
    uint8_t GetCompactNavStatus() const { return fields_.c.navStatus; }   // compact only
    uint8_t GetNavStatus() const { return IsCompact() ? fields_.c.navStatus : fields_.f.navStatus; }
    bool IsNavValid() const {
        return IsCompact() ? (fields_.c.navSts & 0x01) != 0 : fields_.f.navStatus == 1;
    }
    bool IsSetCorrApplied() const { return IsCompact() && (fields_.c.navSts & 0x02) != 0; }
    bool Is3D() const { return IsCompact() && (fields_.c.navSts & 0x04) != 0; }
    uint8_t GetDatumIDNum() const { return IsCompact() ? fields_.c.navSts >> 4 : fields_.f.datumIdNum; }
    bool IsDopplerUsed() const { return IsCompact() && (fields_.c.navSts2 & 0x01) != 0; }
    bool IsRapidRecoveryActive() const { return IsCompact() && (fields_.c.navSts2 & 0x10) != 0; }

    // Position, degrees and metres.
    double GetLatitude() const;
    double GetLongitude() const;
    float GetHeight() const;
    float GetGeoidSeparation() const;
    float GetLatDev() const;
    float GetLonDev() const;
    float GetHtDev() const;

    // Dilution of precision.
    float GetNDop() const;
    float GetEDop() const;
    float GetUDop() const;
    float GetVDop() const;
    float GetHDop() const;
    float GetPDop() const;

    // Velocity, m/s, and course over ground in degrees (-180 to +180, east positive).
    float GetNVel() const;
    float GetEVel() const;
    float GetUVel() const;
    float GetSpeed() const;
    // Below 0.01 m/s in both north and east the course is undefined: returns the course this object
    // last computed (0 before the first), so each stream keeps its own.
    float GetHeading() const;

    // Solution mode and corrections.
    uint8_t GetNumSatsTracked() const {
        return IsCompact() ? fields_.c.numSatsTracked : fields_.f.numSatsTracked;
    }
    uint8_t GetNavMode() const { return IsCompact() ? fields_.c.packedNavMode >> 4 : fields_.f.navMode; }
    uint8_t GetDgpsCorrSource() const {
        return IsCompact() ? fields_.c.packedNavMode & 0x0F : fields_.f.dgpsCorrSource;
    }
    float GetCorrAge() const;  // seconds
    uint16_t GetBaseSiteId() const { return IsCompact() ? fields_.c.baseSiteId : fields_.f.baseSiteId; }
    uint8_t GetFom() const { return fields_.c.fom; }  // compact only
    // Solid-earth-tide corrections, m.
    float GetNSetCorr() const;
    float GetESetCorr() const;
    float GetUSetCorr() const;

    // Satellites used (bit n = satellite n + 1 of the system).
    bool HasGPSSatMasks() const { return (fields_.c.maskFlags & kPvtGpsMasksFollow) != 0; }  // compact only
    bool HasGLNSatMasks() const { return (fields_.c.maskFlags & kPvtGlnMasksFollow) != 0; }  // compact only
    uint8_t GetGPSNumUsedPos() const;
    uint8_t GetGPSNumUsedVel() const;
    uint32_t GetGPSSatsUsedPos() const {
        return IsCompact() ? fields_.c.masks[kGpsPos] : fields_.f.gpsSatsUsedPos;
    }
    uint32_t GetGPSSatsUsedVel() const {
        return IsCompact() ? fields_.c.masks[kGpsVel] : fields_.f.gpsSatsUsedVel;
    }
    // Compact only.
    uint32_t GetGLNSatsUsedPos() const { return fields_.c.masks[kGlnPos]; }
    uint32_t GetGLNSatsUsedVel() const { return fields_.c.masks[kGlnVel]; }
    uint32_t GetWASSatsUsedPos() const { return fields_.c.masks[kWasPos]; }
    uint32_t GetWASSatsUsedVel() const { return fields_.c.masks[kWasVel]; }
    uint8_t GetGLNNumUsedPos() const { return fields_.c.maskCounts[kGlnPos]; }
    uint8_t GetGLNNumUsedVel() const { return fields_.c.maskCounts[kGlnVel]; }
    uint8_t GetWASNumUsedPos() const { return fields_.c.maskCounts[kWasPos]; }
    uint8_t GetWASNumUsedVel() const { return fields_.c.maskCounts[kWasVel]; }

    // "User Datum", "ITRF" or "WGS 84", then " / GEOID99", " - GGM02" or " / No Geoid Model".
    std::string GetDatumText() const;

  protected:
    // For classes that decode the same layouts under another frame name of seven characters.
    explicit CZephPVT1B(const char* frameName);

  private:
    enum MaskIndex { kGpsPos, kGpsVel, kGlnPos, kGlnVel, kWasPos, kWasVel, kMaskCount };

    struct FullFields {
        uint8_t navStatus = 0;
        uint8_t datumIdNum = 0;
        double lat = 0;
        double lon = 0;
        float ht = 0;
        float geoidSeparation = 0;
        float latDev = 0;
        float lonDev = 0;
        float htDev = 0;
        float nDop = 0;
        float eDop = 0;
        float uDop = 0;
        float nVel = 0;
        float eVel = 0;
        float uVel = 0;
        uint8_t gpsNumUsedPos = 0;
        uint32_t gpsSatsUsedPos = 0;
        uint8_t gpsNumUsedVel = 0;
        uint32_t gpsSatsUsedVel = 0;
        uint8_t numSatsTracked = 0;
        uint8_t navMode = 0;
        uint8_t dgpsCorrSource = 0;
        uint16_t corrAge = 0;  // 0.1 s
        uint16_t baseSiteId = 0;
        float nSetCorr = 0;
        float eSetCorr = 0;
        float uSetCorr = 0;
    };

    struct CompactFields {
        uint8_t navSts = 0;
        int32_t latitude = 0;    // 1/2048 arc-second
        int32_t longitude = 0;   // 1/2048 arc-second
        uint8_t extension = 0;   // high nibble latitude, low nibble longitude, 1/32768 arc-second
        int32_t ht = 0;          // mm
        UInt24 geoidSeparation;  // signed, 1/1024 m
        uint16_t latDev = 0;     // 1/1024 m
        uint16_t lonDev = 0;
        uint16_t htDev = 0;
        uint8_t nDop = 0;  // 0.1
        uint8_t eDop = 0;
        uint8_t uDop = 0;
        UInt24 nVel;  // signed, 1/1024 m/s
        UInt24 eVel;
        UInt24 uVel;
        uint8_t numSatsTracked = 0;
        uint8_t packedNavMode = 0;
        uint16_t corrAge = 0;  // 0.1 s
        uint16_t baseSiteId = 0;
        uint8_t fom = 0;
        uint8_t navStatus = 0;
        int16_t nSetCorr = 0;  // mm
        int16_t eSetCorr = 0;
        int16_t uSetCorr = 0;
        uint8_t maskFlags = 0;
        uint32_t masks[kMaskCount] = {};
        uint8_t maskCounts[kMaskCount] = {};
        uint8_t navSts2 = 0;
    };

    // The payload of the last successful decode; a decode fills a fresh copy and keeps it only
    // when the whole form was read.
    struct Fields {
        uint8_t compact = 0;
        FullFields f;
        CompactFields c;
    };

    static bool DecodeFull(ByteCursor& payload, Fields& out);
    static bool DecodeCompact(ByteCursor& payload, bool withNavSts2, Fields& out);

    Fields fields_;
    mutable float lastCourse_ = 0.0f;  // the course of the last GetHeading that had one
};
