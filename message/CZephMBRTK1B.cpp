#include "message/CZephMBRTK1B.h"

#include <cmath>

namespace {

constexpr uint16_t kMinLength = 58;
constexpr size_t kPayloadSize = kMinLength - kFrameHeaderSize;

float FiniteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

CZephMBRTK1B::CZephMBRTK1B() : CZephMessageBase("[MBRTK1B]") {}

bool CZephMBRTK1B::Decode(const char* frame, int length) {
    try {
        CZephMessageBase::Decode(frame, length);
        ByteCursor payload = ParseHeader(frame, length, GetFrameName());
        if (!payload.Ok() || GetLength() < kMinLength || !payload.Need(kPayloadSize)) return false;

        tow_ = payload.U32();
        baseId_ = payload.U16();
        status_ = payload.U8();
        heading_ = FiniteOrZero(payload.F32());
        headingRms_ = FiniteOrZero(payload.F32());
        baselineDN_ = FiniteOrZero(payload.F32());
        baselineDE_ = FiniteOrZero(payload.F32());
        baselineDU_ = FiniteOrZero(payload.F32());
        rmsNorth_ = payload.U16();
        rmsEast_ = payload.U16();
        rmsUp_ = payload.U16();
        velNorth_ = FiniteOrZero(payload.F32());
        velEast_ = FiniteOrZero(payload.F32());
        velUp_ = FiniteOrZero(payload.F32());
        rtkLatency_ = payload.U16();
        baseDPLatency_ = payload.U16();
        return true;
    } catch (...) {
        return false;
    }
}
