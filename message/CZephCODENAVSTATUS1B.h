#pragma once
// "[CODENAVSTATUS1B]": the code solution's navigation filter. Position, status and differential
// mode, satellites used and corrected per constellation, and per satellite its residuals and
// corrections.
//
// Form 1 is the compact layout (GPS, GLONASS and SBAS masks); every other form is the full
// layout (GPS masks only).

#include <cstdint>
#include <vector>

#include "message/CZephNavStatusBase.h"

// One satellite of the code solution.
class CCodeNavSatStatus {
  public:
    uint8_t GetPRN() const { return id_.prn; }
    // Compact records only (3 = SBAS); 0 in full records.
    uint8_t GetSatType() const { return id_.satType; }
    uint32_t GetSatStatus() const { return id_.status; }
    // Degrees.
    uint16_t GetAzimuth() const { return id_.azimuth; }
    // Degrees.
    uint16_t GetElevation() const { return id_.elevation; }
    // Metres.
    float GetMeasUncertainty() const { return measUncertainty_; }
    float GetPrefitResid() const { return prefitResid_; }
    float GetPostfitResid() const { return postfitResid_; }
    uint16_t GetSmoothCount() const { return smoothCount_; }
    float GetSmoothCorr() const { return smoothCorr_; }
    float GetIonoCorr() const { return ionoCorr_; }
    float GetDGPSCorr() const { return dgpsCorr_; }
    // Seconds.
    float GetDGPSAge() const { return dgpsAge_; }

  private:
    friend class CZephCODENAVSTATUS1B;

    NavSatIdentity id_;
    float measUncertainty_ = 0;
    float prefitResid_ = 0;
    float postfitResid_ = 0;
    uint16_t smoothCount_ = 0;
    float smoothCorr_ = 0;
    float ionoCorr_ = 0;
    float dgpsCorr_ = 0;
    float dgpsAge_ = 0;
};

class CZephCODENAVSTATUS1B : public CZephNavStatusBase {
  public:
    CZephCODENAVSTATUS1B();

    uint8_t GetStatusByte() const { return fields_.status; }
    uint8_t GetDGPSMode() const { return fields_.dgpsMode; }
    uint32_t GetGPSUsed() const { return fields_.gpsUsed; }
    uint32_t GetGPSCorrSet() const { return fields_.gpsCorrSet; }
    // The next four are 0 after a full-layout frame.
    uint32_t GetGLNUsed() const { return fields_.glnUsed; }
    uint32_t GetGLNCorrSet() const { return fields_.glnCorrSet; }
    uint32_t GetWASUsed() const { return fields_.wasUsed; }
    uint32_t GetWASCorrSet() const { return fields_.wasCorrSet; }
    uint8_t GetNumSats() const { return fields_.numSats; }

    // Throws std::invalid_argument for an index outside the records.
    const CCodeNavSatStatus& GetSatBlock(uint8_t index) const;

  private:
    struct Fields {
        uint8_t status = 0;
        uint8_t dgpsMode = 0;
        uint32_t gpsUsed = 0;
        uint32_t glnUsed = 0;
        uint32_t wasUsed = 0;
        uint32_t gpsCorrSet = 0;
        uint32_t glnCorrSet = 0;
        uint32_t wasCorrSet = 0;
        uint8_t numSats = 0;
    };

    // False for a short frame or a record count the length field or the bytes present do not
    // cover; only the header fields then change.
    bool DecodePayload(ByteCursor& payload, bool compact, Position& position) override;
    static void ReadSat(ByteCursor& cursor, bool compact, CCodeNavSatStatus& sat);

    Fields fields_;
    std::vector<CCodeNavSatStatus> sats_;
};
