#pragma once
// "[PHASENAVSTATUS1B]": the carrier-phase navigation filter. Position and RMS, filter counters,
// ambiguity sets per constellation, troposphere, quick-start state and per satellite residuals
// and ambiguities.
//
// Form 1 is the compact layout; every other form is the full layout, which carries no GLONASS
// or SBAS ambiguity sets (they keep their last value).

#include <cstdint>
#include <vector>

#include "message/CZephNavStatusBase.h"

// One satellite of the phase filter. The 16-bit values are returned unscaled.
class CPhaseNavSatStatus {
  public:
    uint8_t GetPRN() const { return id_.prn; }
    // Compact records only (3 = SBAS); 0 in full records.
    uint8_t GetSatType() const { return id_.satType; }
    uint32_t GetSatStatus() const { return id_.status; }
    // Degrees.
    uint16_t GetAzimuth() const { return id_.azimuth; }
    // Degrees.
    uint16_t GetElev() const { return id_.elevation; }
    uint16_t GetRCCode() const { return rcCode_; }
    uint16_t GetRCPhase() const { return rcPhase_; }
    uint16_t GetAmb() const { return amb_; }
    uint16_t GetAmbSigma() const { return ambSigma_; }
    uint16_t GetDGPSCorr() const { return dgpsCorr_; }
    uint16_t GetIonoCorr() const { return ionoCorr_; }
    uint16_t GetCorrAge() const { return corrAge_; }

  private:
    friend class CZephPHASENAVSTATUS1B;

    NavSatIdentity id_;
    uint16_t rcCode_ = 0;
    uint16_t rcPhase_ = 0;
    uint16_t amb_ = 0;
    uint16_t ambSigma_ = 0;
    uint16_t dgpsCorr_ = 0;
    uint16_t ionoCorr_ = 0;
    uint16_t corrAge_ = 0;
};

class CZephPHASENAVSTATUS1B : public CZephNavStatusBase {
  public:
    CZephPHASENAVSTATUS1B();

    // Metres.
    float GetRmsN() const { return fields_.rmsN; }
    float GetRmsE() const { return fields_.rmsE; }
    float GetRmsU() const { return fields_.rmsU; }
    uint16_t GetFilterTime() const { return fields_.filterTime; }
    uint8_t GetAmbProcCount() const { return fields_.ambProcCount; }
    uint8_t GetCodeUsedNum() const { return fields_.codeUsedNum; }
    uint8_t GetPhaseUsedNum() const { return fields_.phaseUsedNum; }
    uint8_t GetRoveUsedNum() const { return fields_.roveUsedNum; }
    uint8_t GetErrorCode() const { return fields_.errorCode; }
    uint8_t GetKFState() const { return fields_.kfState; }
    uint8_t GetMinAge() const { return fields_.minAge; }
    uint32_t GetGPSAmbSet() const { return fields_.gpsAmbSet; }
    uint32_t GetGLNAmbSet() const { return fields_.glnAmbSet; }
    uint32_t GetWASAmbSet() const { return fields_.wasAmbSet; }
    float GetFormalScale() const { return fields_.formalScale * kThousandths; }
    float GetTropo() const { return fields_.tropo * kThousandths; }
    float GetTropoSigma() const { return fields_.tropoSigma * kThousandths; }
    uint16_t GetQuickStartMode() const { return fields_.quickStartMode; }
    uint16_t GetStartStatus() const { return fields_.startStatus; }
    uint16_t GetQJVDelayTime() const { return fields_.qjvDelayTime; }
    uint8_t GetNumSatBlocks() const { return fields_.numSatBlocks; }

    // Throws std::invalid_argument for an index outside the records.
    const CPhaseNavSatStatus& GetSatBlock(uint8_t index) const;

  private:
    static constexpr float kThousandths = 0.001f;

    struct Fields {
        float rmsN = 0;
        float rmsE = 0;
        float rmsU = 0;
        uint16_t filterTime = 0;
        uint8_t ambProcCount = 0;
        uint8_t codeUsedNum = 0;
        uint8_t phaseUsedNum = 0;
        uint8_t roveUsedNum = 0;
        uint8_t errorCode = 0;
        uint8_t kfState = 0;
        uint8_t minAge = 0;
        uint32_t gpsAmbSet = 0;
        uint32_t glnAmbSet = 0;
        uint32_t wasAmbSet = 0;
        uint16_t formalScale = 0;
        int16_t tropo = 0;
        uint16_t tropoSigma = 0;
        uint16_t quickStartMode = 0;
        uint16_t startStatus = 0;
        uint16_t qjvDelayTime = 0;
        uint8_t numSatBlocks = 0;
    };

    // False for a short frame (compact L < 75, full L < 76) or a record count the payload does
    // not hold; only the header fields then change.
    bool DecodePayload(ByteCursor& payload, bool compact, Position& position) override;
    static void ReadSat(ByteCursor& cursor, bool compact, CPhaseNavSatStatus& sat);

    Fields fields_;
    std::vector<CPhaseNavSatStatus> sats_;
};
