/*
 * Decodes "[NAVCONFIG1B]" frames into a settings snapshot. Decode copies the frame and reads its
 * header through the base class, then rejects a length field below the fixed part. DecodePayload
 * reads every field in layout order into a fresh Fields, which replaces the stored snapshot only
 * when the whole payload was read. The two list getters check their index against the lists'
 * sizes, which DecodePayload sets from the frame's counts.
 */
#include "message/CZephNAVCONFIG1B.h"

#include <stdexcept>

CZephNAVCONFIG1B::CZephNAVCONFIG1B() : CZephMessageBase("[NAVCONFIG1B]") {}

int32_t CZephNAVCONFIG1B::GetNavMode(int index) const {
    // On a new object, or after a frame that carried no modes, the list is empty, so every index
    // throws.
    if (index < 0 || size_t(index) >= fields_.navModes.size()) {
        throw std::invalid_argument("navigation mode index out of range");
    }
    return fields_.navModes[size_t(index)];
}

uint8_t CZephNAVCONFIG1B::GetModePrecedence(int index) const {
    if (index < 0 || size_t(index) >= fields_.modePrecedences.size()) {
        throw std::invalid_argument("mode precedence index out of range");
    }
    return fields_.modePrecedences[size_t(index)];
}

bool CZephNAVCONFIG1B::Decode(const char* frame, int length) {
    try {
        // Its result is not checked, since the base Decode returns true in every case. The raw
        // copy is therefore this frame's even when the payload is refused below.
        CZephMessageBase::Decode(frame, length);
        // The cursor ends at the length field, so a payload shorter than its lists fails it.
        ByteCursor payload = ParseHeader(frame, length, GetFrameName());
        // The length field must cover the header plus the 157 fixed payload bytes; the lists'
        // bytes are checked as their counts are read.
        if (!payload.Ok() || GetLength() < kFrameHeaderSize + kNavConfigFixedPayloadSize) return false;
        // Decoding into a local snapshot leaves fields_ as it was when any check fails.
        Fields next;
        if (!DecodePayload(payload, next)) return false;
        fields_ = std::move(next);
        return true;
    } catch (...) {
        // Only allocation can throw here; a frame we cannot hold is a frame we refuse.
        return false;
    }
}

// Reads must stay in the payload's order; moving one shifts every field after it.
bool CZephNAVCONFIG1B::DecodePayload(ByteCursor& payload, Fields& next) {
    next.mode2D = payload.U8();
    next.manualHt2D = payload.F64();
    next.validInput2dHt = payload.U8();
    next.ndifIonoEnable = payload.U8();
    next.ndifTropoEnable = payload.U8();
    next.pdopLimit = payload.F64();
    next.minNoOfSv = payload.S32();
    next.numNavModes = payload.U8();
    // This is checked before resizing, so a count of 255 needs 1020 bytes present and never sizes
    // the list past the payload.
    if (!payload.Need(size_t(next.numNavModes) * sizeof(int32_t))) return false;
    next.navModes.resize(next.numNavModes);
    for (int32_t& mode : next.navModes) mode = payload.S32();
    next.numModePrecedence = payload.U8();
    // One byte per entry, so m entries need m bytes present before the list is sized.
    if (!payload.Need(next.numModePrecedence)) return false;
    next.modePrecedences.resize(next.numModePrecedence);
    if (!payload.Bytes(next.modePrecedences.data(), next.modePrecedences.size())) return false;
    next.elevMaskDeg = payload.F64();
    next.dGPSInEnabled = payload.U8();
    next.dGPSInTropoEnable = payload.U8();
    next.rejectNonDGPSNavMode = payload.U8();
    next.dGPSInNoTgd = payload.U8();
    next.dGPSDualNavEnabled = payload.U8();
    next.dgpsSrcNoRTCMCode = payload.U8();
    next.dgpsSrcNoRTCMRTK = payload.U8();
    next.dgpsSrcNoQJV = payload.U8();
    next.dgpsSrcNoWAAS = payload.U8();
    next.dgpsSrcNoCMR = payload.U8();
    next.dgpsSrcNoRTK = payload.U8();
    next.dgpsSrcNoRTKQJV = payload.U8();
    next.dgpsRTCMCodeMaxAgeSec = payload.S32();
    next.dgpsQJVMaxAgeSec = payload.S32();
    next.dgpsWAASMaxAgeSec = payload.S32();
    next.dgpsRTKMaxAgeSec = payload.S32();
    next.noRTKNav = payload.U8();
    next.caCodeSmoothingPeriod = payload.S32();
    next.ionoFreeSmoothingPeriod = payload.S32();
    next.rTKFixEnable = payload.U8();
    next.rTKSrchElevMaskDeg = payload.F64();
    next.rTKNavElevMaskDeg = payload.F64();
    next.l1PNavElevMaskDeg = payload.F64();
    next.rTKInMaxAge = payload.F64();
    next.baseOptionsSiteId = payload.U16();
    next.baseOptionsBaseRTK = payload.U8();
    next.baseOptionsBaseDGPS = payload.U8();
    next.baseOptionsElevMaskDeg = payload.F64();
    next.baseOptionsDynamic = payload.U8();
    next.baseOptionsRtcmNoTgd = payload.U8();
    next.baseOptionsRtkSourceType = payload.S16();
    next.baseOptionsDGpsType = payload.S16();
    next.baseOptionsRtcm3GPSOn = payload.U8();
    next.baseOptionsRtcm3GlonassOn = payload.U8();
    next.baseOptionsRtcm3GalileoOn = payload.U8();
    next.baseOptionsRtcm3HeightOn = payload.U8();
    next.pdFilter = payload.U8();
    next.disableL1FallBack = payload.U8();
    next.rmsThresholdL1FallBack = payload.F64();
    next.calculateNMEAGBS = payload.U8();
    next.velocitySmooth = payload.U8();
    next.useAdjustHt = payload.U8();
    next.antennaAdjust = payload.F32();
    next.setEnable = payload.U8();
    next.rtkDynamic = payload.U8();
    next.phaseFilterOptionPosModel = payload.U16();
    next.phaseFilterOptionQJVStaticSite = payload.U8();
    next.phaseFilterOptionQJVOptionEnable = payload.U8();
    next.phaseFilterOptionUsedAvgCodePhase = payload.U8();
    next.phaseFilterOptionQJVReportAllSats = payload.U8();
    next.phaseFilterOptionQJVDualOnly = payload.U8();
    next.rtkNavOptionPosModel = payload.U16();
    next.rtkNavOptionTimeSynchronized = payload.U8();
    next.rtkNavOptionMultipath = payload.U16();
    // A payload that ends inside the fixed fields after the lists leaves the cursor failed, and
    // the frame is refused here.
    return payload.Ok();
}
