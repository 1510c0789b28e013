/*
 * Holds the last successfully decoded "[NAVCONFIG1B]" settings. Decode fills a private Fields
 * snapshot through the static DecodePayload and swaps it in whole, so a refused frame leaves every
 * getter on the previous values. The base's raw copy, and its header fields once the header is
 * present, still follow each frame given. The getters return stored values as read from the
 * payload, without scaling. A payload with n modes and m precedence entries is 157 + 4n + m bytes:
 * 3 modes and 2 entries give 171.
 */
#pragma once
// "[NAVCONFIG1B]": a snapshot of the receiver's navigation settings (2-D mode, masks and limits,
// differential sources and their ages, smoothing, RTK and base-station options, filter options) with
// the list of navigation modes and their precedence. Every form has the same layout.

#include <cstdint>
#include <vector>

#include "message/ByteCodec.h"
#include "message/CZephMessageBase.h"

// Payload bytes besides the two lists: 4 more per navigation mode, 1 more per precedence entry.
inline constexpr int kNavConfigFixedPayloadSize = 157;

// Finds its frames by the name it passes to the base, through the base's ReadFromFile or
// ReadFromWindow.
class CZephNAVCONFIG1B : public CZephMessageBase {
  public:
    // All fields start at zero and both lists empty, so every list index throws until a frame
    // decodes.
    CZephNAVCONFIG1B();

    // Returns false for a frame whose length field or bytes do not cover 157 + 4 n + m payload
    // bytes (n modes, m precedence entries); every payload field then keeps the value of the last
    // successful decode.
    bool Decode(const char* frame, int length) override;

    // Each getter reads the stored snapshot; before any successful decode it returns 0.
    uint8_t GetMode2D() const { return fields_.mode2D; }
    double Get2DManualHt() const { return fields_.manualHt2D; }
    uint8_t GetValidInput2dHt() const { return fields_.validInput2dHt; }
    uint8_t GetNdifIonoEnable() const { return fields_.ndifIonoEnable; }
    uint8_t GetNdifTropoEnable() const { return fields_.ndifTropoEnable; }
    double GetPdopLimit() const { return fields_.pdopLimit; }
    int32_t GetMinNoOfSv() const { return fields_.minNoOfSv; }
    // The count read from the frame. After each successful decode it equals the length of the list
    // GetNavMode indexes, so valid indexes run from 0 to count - 1.
    uint8_t GetNumNavModes() const { return fields_.numNavModes; }
    // Throws std::invalid_argument for an index outside the list.
    int32_t GetNavMode(int index) const;
    // The same rule holds for GetModePrecedence, with one byte per entry and indexes from 0 to
    // count - 1.
    uint8_t GetNumModePrecedence() const { return fields_.numModePrecedence; }
    // Throws std::invalid_argument for an index outside the list.
    uint8_t GetModePrecedence(int index) const;
    // A 64-bit real read first after the precedence list, so its offset moves by 4n + m.
    double GetElevMaskDeg() const { return fields_.elevMaskDeg; }
    uint8_t GetDGPSInEnabled() const { return fields_.dGPSInEnabled; }
    uint8_t GetDGPSInTropoEnable() const { return fields_.dGPSInTropoEnable; }
    uint8_t GetRejectNonDGPSNavMode() const { return fields_.rejectNonDGPSNavMode; }
    uint8_t GetDGPSInNoTgd() const { return fields_.dGPSInNoTgd; }
    uint8_t GetDGPSDualNavEnabled() const { return fields_.dGPSDualNavEnabled; }
    // The seven source numbers are single bytes read in a row.
    uint8_t GetDgpsSrcNoRTCMCode() const { return fields_.dgpsSrcNoRTCMCode; }
    uint8_t GetDgpsSrcNoRTCMRTK() const { return fields_.dgpsSrcNoRTCMRTK; }
    uint8_t GetDgpsSrcNoQJV() const { return fields_.dgpsSrcNoQJV; }
    uint8_t GetDgpsSrcNoWAAS() const { return fields_.dgpsSrcNoWAAS; }
    uint8_t GetDgpsSrcNoCMR() const { return fields_.dgpsSrcNoCMR; }
    uint8_t GetDgpsSrcNoRTK() const { return fields_.dgpsSrcNoRTK; }
    uint8_t GetDgpsSrcNoRTKQJV() const { return fields_.dgpsSrcNoRTKQJV; }
    // The four maximum ages are signed 32-bit values, read without scaling.
    int32_t GetDgpsRTCMCodeMaxAgeSec() const { return fields_.dgpsRTCMCodeMaxAgeSec; }
    int32_t GetDgpsQJVMaxAgeSec() const { return fields_.dgpsQJVMaxAgeSec; }
    int32_t GetDgpsWAASMaxAgeSec() const { return fields_.dgpsWAASMaxAgeSec; }
    int32_t GetDgpsRTKMaxAgeSec() const { return fields_.dgpsRTKMaxAgeSec; }
    uint8_t GetNoRTKNav() const { return fields_.noRTKNav; }
    // Two signed 32-bit periods read right after the byte GetNoRTKNav returns.
    int32_t GetCaCodeSmoothingPeriod() const { return fields_.caCodeSmoothingPeriod; }
    int32_t GetIonoFreeSmoothingPeriod() const { return fields_.ionoFreeSmoothingPeriod; }
    uint8_t GetRTKFixEnable() const { return fields_.rTKFixEnable; }
    double GetRTKSrchElevMaskDeg() const { return fields_.rTKSrchElevMaskDeg; }
    double GetRTKNavElevMaskDeg() const { return fields_.rTKNavElevMaskDeg; }
    double GetL1PNavElevMaskDeg() const { return fields_.l1PNavElevMaskDeg; }
    double GetRTKInMaxAge() const { return fields_.rTKInMaxAge; }
    // Unsigned 16-bit, as are the two position-model options and the multipath option below.
    uint16_t GetBaseOptionsSiteId() const { return fields_.baseOptionsSiteId; }
    uint8_t GetBaseOptionsBaseRTK() const { return fields_.baseOptionsBaseRTK; }
    uint8_t GetBaseOptionsBaseDGPS() const { return fields_.baseOptionsBaseDGPS; }
    double GetBaseOptionsElevMaskDeg() const { return fields_.baseOptionsElevMaskDeg; }
    uint8_t GetBaseOptionsDynamic() const { return fields_.baseOptionsDynamic; }
    uint8_t GetBaseOptionsRtcmNoTgd() const { return fields_.baseOptionsRtcmNoTgd; }
    // Signed 16-bit values, the only ones in the payload.
    int16_t GetBaseOptionsRtkSourceType() const { return fields_.baseOptionsRtkSourceType; }
    int16_t GetBaseOptionsDGpsType() const { return fields_.baseOptionsDGpsType; }
    uint8_t GetBaseOptionsRtcm3GPSOn() const { return fields_.baseOptionsRtcm3GPSOn; }
    uint8_t GetBaseOptionsRtcm3GlonassOn() const { return fields_.baseOptionsRtcm3GlonassOn; }
    uint8_t GetBaseOptionsRtcm3GalileoOn() const { return fields_.baseOptionsRtcm3GalileoOn; }
    uint8_t GetBaseOptionsRtcm3HeightOn() const { return fields_.baseOptionsRtcm3HeightOn; }
    uint8_t GetPdFilter() const { return fields_.pdFilter; }
    uint8_t GetDisableL1FallBack() const { return fields_.disableL1FallBack; }
    double GetRmsThresholdL1FallBack() const { return fields_.rmsThresholdL1FallBack; }
    uint8_t GetCalculateNMEAGBS() const { return fields_.calculateNMEAGBS; }
    uint8_t GetVelocitySmooth() const { return fields_.velocitySmooth; }
    uint8_t GetUseAdjustHt() const { return fields_.useAdjustHt; }
    // The only 32-bit float in the payload; the other real values are 64-bit.
    float GetAntennaAdjust() const { return fields_.antennaAdjust; }
    // Solid-earth-tide corrections.
    uint8_t GetSetEnable() const { return fields_.setEnable; }
    uint8_t GetRtkDynamic() const { return fields_.rtkDynamic; }
    // Each phase-filter option after this position model is one byte.
    uint16_t GetPhaseFilterOptionPosModel() const { return fields_.phaseFilterOptionPosModel; }
    uint8_t GetPhaseFilterOptionQJVStaticSite() const { return fields_.phaseFilterOptionQJVStaticSite; }
    uint8_t GetPhaseFilterOptionQJVOptionEnable() const { return fields_.phaseFilterOptionQJVOptionEnable; }
    uint8_t GetPhaseFilterOptionUsedAvgCodePhase() const { return fields_.phaseFilterOptionUsedAvgCodePhase; }
    uint8_t GetPhaseFilterOptionQJVReportAllSats() const { return fields_.phaseFilterOptionQJVReportAllSats; }
    uint8_t GetPhaseFilterOptionQJVDualOnly() const { return fields_.phaseFilterOptionQJVDualOnly; }
    uint16_t GetRtkNavOptionPosModel() const { return fields_.rtkNavOptionPosModel; }
    uint8_t GetRtkNavOptionTimeSynchronized() const { return fields_.rtkNavOptionTimeSynchronized; }
    // The last field of the payload; any bytes after it within the length field are not read.
    uint16_t GetRtkNavOptionMultipath() const { return fields_.rtkNavOptionMultipath; }

  private:
    // Declared in the payload's order. DecodePayload fills a new instance field by field, and the
    // zero defaults are what the getters return before any decode.
    struct Fields {
        uint8_t mode2D = 0;
        double manualHt2D = 0;
        uint8_t validInput2dHt = 0;
        uint8_t ndifIonoEnable = 0;
        uint8_t ndifTropoEnable = 0;
        double pdopLimit = 0;
        int32_t minNoOfSv = 0;
        // Kept beside navModes: DecodePayload resizes navModes to this count only after checking
        // that 4 bytes per mode are present.
        uint8_t numNavModes = 0;
        std::vector<int32_t> navModes;
        // Likewise sizes modePrecedences, needing one byte per entry.
        uint8_t numModePrecedence = 0;
        std::vector<uint8_t> modePrecedences;
        double elevMaskDeg = 0;
        uint8_t dGPSInEnabled = 0;
        uint8_t dGPSInTropoEnable = 0;
        uint8_t rejectNonDGPSNavMode = 0;
        uint8_t dGPSInNoTgd = 0;
        uint8_t dGPSDualNavEnabled = 0;
        uint8_t dgpsSrcNoRTCMCode = 0;
        uint8_t dgpsSrcNoRTCMRTK = 0;
        uint8_t dgpsSrcNoQJV = 0;
        uint8_t dgpsSrcNoWAAS = 0;
        uint8_t dgpsSrcNoCMR = 0;
        uint8_t dgpsSrcNoRTK = 0;
        uint8_t dgpsSrcNoRTKQJV = 0;
        int32_t dgpsRTCMCodeMaxAgeSec = 0;
        int32_t dgpsQJVMaxAgeSec = 0;
        int32_t dgpsWAASMaxAgeSec = 0;
        int32_t dgpsRTKMaxAgeSec = 0;
        uint8_t noRTKNav = 0;
        int32_t caCodeSmoothingPeriod = 0;
        int32_t ionoFreeSmoothingPeriod = 0;
        uint8_t rTKFixEnable = 0;
        double rTKSrchElevMaskDeg = 0;
        double rTKNavElevMaskDeg = 0;
        double l1PNavElevMaskDeg = 0;
        double rTKInMaxAge = 0;
        uint16_t baseOptionsSiteId = 0;
        uint8_t baseOptionsBaseRTK = 0;
        uint8_t baseOptionsBaseDGPS = 0;
        double baseOptionsElevMaskDeg = 0;
        uint8_t baseOptionsDynamic = 0;
        uint8_t baseOptionsRtcmNoTgd = 0;
        int16_t baseOptionsRtkSourceType = 0;
        int16_t baseOptionsDGpsType = 0;
        uint8_t baseOptionsRtcm3GPSOn = 0;
        uint8_t baseOptionsRtcm3GlonassOn = 0;
        uint8_t baseOptionsRtcm3GalileoOn = 0;
        uint8_t baseOptionsRtcm3HeightOn = 0;
        uint8_t pdFilter = 0;
        uint8_t disableL1FallBack = 0;
        double rmsThresholdL1FallBack = 0;
        uint8_t calculateNMEAGBS = 0;
        uint8_t velocitySmooth = 0;
        uint8_t useAdjustHt = 0;
        float antennaAdjust = 0;
        uint8_t setEnable = 0;
        uint8_t rtkDynamic = 0;
        uint16_t phaseFilterOptionPosModel = 0;
        uint8_t phaseFilterOptionQJVStaticSite = 0;
        uint8_t phaseFilterOptionQJVOptionEnable = 0;
        uint8_t phaseFilterOptionUsedAvgCodePhase = 0;
        uint8_t phaseFilterOptionQJVReportAllSats = 0;
        uint8_t phaseFilterOptionQJVDualOnly = 0;
        uint16_t rtkNavOptionPosModel = 0;
        uint8_t rtkNavOptionTimeSynchronized = 0;
        uint16_t rtkNavOptionMultipath = 0;
    };

    // Static and writing only to next, so a failure leaves the object as it was; the result is the
    // cursor's state after the last field.
    static bool DecodePayload(ByteCursor& payload, Fields& next);

    // Replaced whole by move assignment after a successful DecodePayload, never field by field.
    Fields fields_;
};
