#include "message/CZephPHASENAVSTATUS1B.h"

namespace {

constexpr size_t kCompactHeaderSize = 66;
constexpr size_t kCompactRecordSize = 21;
constexpr size_t kFullHeaderSize = 67;
constexpr size_t kFullRecordSize = 23;
constexpr float kCompactRmsScale = 1024.0f;  // units per metre

}  // namespace

CZephPHASENAVSTATUS1B::CZephPHASENAVSTATUS1B() : CZephNavStatusBase("[PHASENAVSTATUS1B]") {}

const CPhaseNavSatStatus& CZephPHASENAVSTATUS1B::GetSatBlock(uint8_t index) const {
    return SatAt(sats_, index, "phase navigation record index out of range");
}

void CZephPHASENAVSTATUS1B::ReadSat(ByteCursor& cursor, bool compact, CPhaseNavSatStatus& sat) {
    sat.id_ = ReadSatIdentity(cursor, compact);
    // Signed and unsigned alike, the values are kept as their 16 bits.
    sat.rcCode_ = cursor.U16();
    sat.rcPhase_ = cursor.U16();
    sat.amb_ = cursor.U16();
    sat.ambSigma_ = cursor.U16();
    sat.dgpsCorr_ = cursor.U16();
    sat.ionoCorr_ = cursor.U16();
    sat.corrAge_ = cursor.U16();
}

bool CZephPHASENAVSTATUS1B::DecodePayload(ByteCursor& payload, bool compact, Position& position) {
    const size_t headerSize = compact ? kCompactHeaderSize : kFullHeaderSize;
    const size_t recordSize = compact ? kCompactRecordSize : kFullRecordSize;
    if (size_t(GetLength()) < kFrameHeaderSize + headerSize || !payload.Need(headerSize)) return false;

    // The sets the full layout does not carry keep their last value.
    Fields f = fields_;
    position = ReadPosition(payload, compact);
    if (compact) {
        f.rmsN = payload.U16() / kCompactRmsScale;
        f.rmsE = payload.U16() / kCompactRmsScale;
        f.rmsU = payload.U16() / kCompactRmsScale;
    } else {
        f.rmsN = payload.F32();
        f.rmsE = payload.F32();
        f.rmsU = payload.F32();
    }
    f.filterTime = payload.U16();
    f.ambProcCount = payload.U8();
    f.codeUsedNum = payload.U8();
    f.phaseUsedNum = payload.U8();
    f.roveUsedNum = payload.U8();
    payload.Skip(compact ? 12 : 4);  // unused words
    payload.Skip(1);                 // unused byte
    f.errorCode = payload.U8();
    f.kfState = payload.U8();
    f.minAge = payload.U8();
    f.gpsAmbSet = payload.U32();
    if (compact) {
        f.glnAmbSet = payload.U32();
        f.wasAmbSet = payload.U32();
    }
    f.formalScale = payload.U16();
    f.tropo = payload.S16();
    f.tropoSigma = payload.U16();
    f.quickStartMode = payload.U16();
    f.startStatus = payload.U16();
    f.qjvDelayTime = payload.U16();
    f.numSatBlocks = payload.U8();

    if (!ReadSats(payload, compact, f.numSatBlocks, recordSize, &ReadSat, sats_)) return false;

    fields_ = f;
    return true;
}
