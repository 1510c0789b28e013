#include "message/CZephCODENAVSTATUS1B.h"

#include <stdexcept>
#include <utility>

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
    if (index >= sats_.size()) throw std::invalid_argument("code navigation record index out of range");
    return sats_[index];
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

bool CZephCODENAVSTATUS1B::Decode(const char* frame, int length) {
    try {
        CZephMessageBase::Decode(frame, length);
        ByteCursor payload = ParseHeader(frame, length, GetFrameName());
        if (!payload.Ok()) return false;
        const bool compact = GetForm() == 1;
        const size_t headerSize = compact ? kCompactHeaderSize : kFullHeaderSize;
        const size_t recordSize = compact ? kCompactRecordSize : kFullRecordSize;
        if (!payload.Need(headerSize)) return false;

        Fields f;
        f.status = payload.U8();
        f.dgpsMode = payload.U8();
        const Position position = ReadPosition(payload, compact);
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
        if (!payload.Need(recordSize * f.numSats)) return false;

        std::vector<CCodeNavSatStatus> sats(f.numSats);
        for (CCodeNavSatStatus& sat : sats) ReadSat(payload, compact, sat);
        if (!payload.Ok()) return false;

        fields_ = f;
        sats_ = std::move(sats);
        Commit(compact, position);
        return true;
    } catch (...) {
        // Only allocation can throw here; a frame we cannot hold is a frame we refuse.
        return false;
    }
}
