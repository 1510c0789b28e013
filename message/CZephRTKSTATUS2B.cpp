#include "message/CZephRTKSTATUS2B.h"

#include "message/CompactForm.h"

#include <stdexcept>

namespace {

constexpr uint8_t kCompactSbasType = 3;
constexpr uint8_t kCompactSbasPrnOffset = 120;
constexpr float kCodeResidualScale = 100.0f;
constexpr float kPhaseResidualScale = 1024.0f;
constexpr float kRatioScale = 100.0f;

float Scaled(int16_t raw, float scale) { return float(raw) / scale; }

}  // namespace

CZephRTKSTATUS2B::CZephRTKSTATUS2B() : CZephMessageBase("[RTKSTATUS2B]") {}

const CRTKSatStatus& CZephRTKSTATUS2B::GetSatBlock(uint8_t index) const {
    if (index >= fields_.sats.size()) throw std::invalid_argument("satellite record index out of range");
    return fields_.sats[index];
}

bool CZephRTKSTATUS2B::Decode(const char* frame, int length) {
    try {
        CZephMessageBase::Decode(frame, length);
        ByteCursor payload = ParseHeader(frame, length, GetFrameName());
        if (!payload.Ok()) return false;

        Fields next = fields_;
        next.compact = GetForm() == kCompactForm ? 1 : 0;
        const int headerSize = next.compact ? kRtkStatus2CompactHeaderSize : kRtkStatus2FullHeaderSize;
        const int recordSize = next.compact ? kRtkStatus2CompactRecordSize : kRtkStatus2FullRecordSize;
        const int payloadLength = int(GetLength()) - kFrameHeaderSize;
        if (payloadLength < headerSize) return false;

        if (next.compact) {
            DecodeCompactHeader(payload, next);
        } else {
            DecodeFullHeader(payload, next);
        }
        if (!payload.Ok()) return false;
        // The length field must cover every announced record, and the bytes must be present.
        const int recordBytes = int(next.numSat) * recordSize;
        if (payloadLength < headerSize + recordBytes || !payload.Need(size_t(recordBytes))) return false;

        next.sats.resize(next.numSat);
        for (CRTKSatStatus& sat : next.sats) DecodeRecord(payload, next.compact, sat);
        if (!payload.Ok()) return false;
        fields_ = std::move(next);
        return true;
    } catch (...) {
        // Only allocation can throw here; a frame we cannot hold is a frame we refuse.
        return false;
    }
}

void CZephRTKSTATUS2B::DecodeCompactHeader(ByteCursor& payload, Fields& out) {
    out.state = payload.U8();
    DecodeMasks(payload, kRtkSystemGps, out);
    DecodeMasks(payload, kRtkSystemGlonass, out);
    // The SBAS "L2" mask is the one on L5.
    DecodeMasks(payload, kRtkSystemSbas, out);
    out.accuracy = 0;
    out.smoothAmbRatio = float(payload.U16()) / kRatioScale;
    DecodeHeaderTail(payload, out);
}

void CZephRTKSTATUS2B::DecodeFullHeader(ByteCursor& payload, Fields& out) {
    out.state = payload.U8();
    DecodeMasks(payload, kRtkSystemGps, out);
    out.accuracy = float(payload.U16()) / kRatioScale;
    out.rawAmbRatio = float(payload.U16()) / kRatioScale;
    out.smoothAmbRatio = float(payload.U16()) / kRatioScale;
    DecodeHeaderTail(payload, out);
}

void CZephRTKSTATUS2B::DecodeMasks(ByteCursor& payload, RtkSystem system, Fields& out) {
    out.l1Amb.bySystem[system] = payload.U32();
    out.l2Amb.bySystem[system] = payload.U32();
    out.iono.bySystem[system] = payload.U32();
}

void CZephRTKSTATUS2B::DecodeHeaderTail(ByteCursor& payload, Fields& out) {
    out.resetCause = payload.U32();
    out.errorCode = payload.U32();
    out.posModel = payload.U8();
    out.multipath = payload.U8();
    out.timeSync = payload.U8();
    out.rtkEnable = payload.U8();
    out.age = payload.U16();
    out.ageAR = payload.U8();
    out.numSat = payload.U8();
}

void CZephRTKSTATUS2B::DecodeRecord(ByteCursor& payload, bool compact, CRTKSatStatus& sat) {
    if (compact) {
        const uint8_t id = payload.U8();
        sat.satType_ = id >> 5;
        sat.prn_ = id & 0x1F;
        if (sat.satType_ == kCompactSbasType) sat.prn_ += kCompactSbasPrnOffset;
    } else {
        sat.prn_ = payload.U8();
    }
    sat.statusBitMask_ = payload.U32();
    sat.azim_ = compact ? uint16_t(payload.U8() * kCompactAzimuthDegreesPerUnit) : payload.U16();
    sat.elev_ = payload.U8();
    sat.ca_ = Scaled(payload.S16(), kCodeResidualScale);
    sat.p1_ = Scaled(payload.S16(), kCodeResidualScale);
    sat.l1_ = Scaled(payload.S16(), kPhaseResidualScale);
    sat.p2_ = Scaled(payload.S16(), kCodeResidualScale);
    sat.l2_ = Scaled(payload.S16(), kPhaseResidualScale);
    sat.iono_ = Scaled(payload.S16(), kPhaseResidualScale);
    sat.sigmaIono_ = Scaled(payload.S16(), kPhaseResidualScale);
}
