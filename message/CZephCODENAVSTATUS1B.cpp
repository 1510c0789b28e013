#include "message/CZephCODENAVSTATUS1B.h"

namespace {

constexpr size_t kCompactHeaderSize = 40;
constexpr size_t kCompactRecordSize = 25;
constexpr size_t kFullHeaderSize = 35;
constexpr size_t kFullRecordSize = 27;
constexpr float kHundredths = 100.0f;
constexpr float kTenths = 10.0f;

}  // namespace

CZephCODENAVSTATUS1B::CZephCODENAVSTATUS1B() : CZephNavStatusBase("[CODENAVSTATUS1B]") {}

const CCodeNavSatStatus& CZephCODENAVSTATUS1B::GetSatBlock(uint8_t index) const {
    return SatAt(sats_, index, "code navigation record index out of range");
}

void CZephCODENAVSTATUS1B::ReadSat(ByteCursor& cursor, bool compact, CCodeNavSatStatus& sat) {
    sat.id_ = ReadSatIdentity(cursor, compact);
    sat.measUncertainty_ = cursor.U32() / kHundredths;
    sat.prefitResid_ = cursor.S16() / kHundredths;
    sat.postfitResid_ = cursor.S16() / kHundredths;
    sat.smoothCount_ = cursor.U16();
    sat.smoothCorr_ = cursor.S16() / kHundredths;
    sat.ionoCorr_ = cursor.S16() / kHundredths;
    sat.dgpsCorr_ = cursor.S16() / kHundredths;
    sat.dgpsAge_ = cursor.U16() / kTenths;
}

bool CZephCODENAVSTATUS1B::DecodePayload(ByteCursor& payload, bool compact, Position& position) {
    const size_t headerSize = compact ? kCompactHeaderSize : kFullHeaderSize;
    const size_t recordSize = compact ? kCompactRecordSize : kFullRecordSize;
    if (!payload.Need(headerSize)) return false;

    Fields f;
    f.status = payload.U8();
    f.dgpsMode = payload.U8();
    position = ReadPosition(payload, compact);
    if (compact) {
        f.gpsUsed = payload.U32();
        f.glnUsed = payload.U32();
        f.wasUsed = payload.U32();
        f.gpsCorrSet = payload.U32();
        f.glnCorrSet = payload.U32();
        f.wasCorrSet = payload.U32();
    } else {
        f.gpsUsed = payload.U32();
        f.gpsCorrSet = payload.U32();
    }
    f.numSats = payload.U8();

    // The length field must cover every record, and so must the bytes present.
    const size_t needed = headerSize + recordSize * f.numSats;
    if (size_t(GetLength()) - kFrameHeaderSize < needed) return false;
    if (!ReadSats(payload, compact, f.numSats, recordSize, &ReadSat, sats_)) return false;

    fields_ = f;
    return true;
}
