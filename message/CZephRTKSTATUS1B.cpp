#include "message/CZephRTKSTATUS1B.h"

#include "message/CompactForm.h"

namespace {


void ReadMaskGroup(ByteCursor& payload, bool present, RtkSystem system, RtkSystemMasks& l1,
                   RtkSystemMasks& l2, RtkSystemMasks& wl) {
    l1.bySystem[system] = present ? payload.U32() : 0;
    l2.bySystem[system] = present ? payload.U32() : 0;
    wl.bySystem[system] = present ? payload.U32() : 0;
}

}  // namespace

CZephRTKSTATUS1B::CZephRTKSTATUS1B() : CZephMessageBase("[RTKSTATUS1B]") {}

bool CZephRTKSTATUS1B::Decode(const char* frame, int length) {
    CZephMessageBase::Decode(frame, length);
    ByteCursor payload = ParseHeader(frame, length, GetFrameName());
    if (!payload.Ok()) return false;

    Fields next = fields_;
    next.compact = GetForm() == kCompactForm ? 1 : 0;
    if (next.compact) {
        if (GetLength() < kRtkStatus1CompactMinLength) return false;
        DecodeCompact(payload, next);
    } else {
        if (GetLength() < kRtkStatus1FullMinLength) return false;
        DecodeFull(payload, next);
    }
    // The cursor ends at the length field or the bytes present, whichever comes first.
    if (!payload.Ok()) return false;
    fields_ = next;
    return true;
}

void CZephRTKSTATUS1B::DecodeCompact(ByteCursor& payload, Fields& out) {
    out.navStatus = payload.U8();
    const uint8_t modes = payload.U8();
    out.posSolMode = modes >> 4;
    out.dgpsMode = modes & 0x0F;
    out.refStnId = payload.U16();
    out.numSatTrackBase = payload.U8();
    out.numSatTrackRover = payload.U8();
    out.numUsedL1 = payload.U8();
    out.numUsedL2 = payload.U8();
    out.searchFlag = payload.U16();
    out.searchDuration = payload.U32();
    const uint8_t flags = payload.U8();
    ReadMaskGroup(payload, flags & kRtkGpsMasksFollow, kRtkSystemGps, out.l1Amb, out.l2Amb, out.wlAmb);
    ReadMaskGroup(payload, flags & kRtkGlonassMasksFollow, kRtkSystemGlonass, out.l1Amb, out.l2Amb,
                  out.wlAmb);
    ReadMaskGroup(payload, flags & kRtkSbasMasksFollow, kRtkSystemSbas, out.l1Amb, out.l2Amb, out.wlAmb);
    out.baseN = payload.S32();
    out.baseE = payload.S32();
    out.baseU = payload.S32();
    out.corrAge = payload.U16();
}

void CZephRTKSTATUS1B::DecodeFull(ByteCursor& payload, Fields& out) {
    out.navStatus = payload.U8();
    out.posSolMode = payload.U8();
    out.dgpsMode = payload.U8();
    out.refStnId = payload.U16();
    out.numSatTrackBase = payload.U16();
    out.numSatTrackRover = payload.U16();
    out.numUsedL1 = payload.U16();
    out.numUsedL2 = payload.U16();
    out.searchFlag = payload.U16();
    out.searchDuration = payload.U32();
    ReadMaskGroup(payload, true, kRtkSystemGps, out.l1Amb, out.l2Amb, out.wlAmb);
    out.baseN = payload.S32();
    out.baseE = payload.S32();
    out.baseU = payload.S32();
    out.corrAge = payload.U16();
}
