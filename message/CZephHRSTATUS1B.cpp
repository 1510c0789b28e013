#include "message/CZephHRSTATUS1B.h"

namespace {

constexpr uint16_t kMinLength = 40;
// Payload bytes up to and including the channel step.
constexpr int kPayloadWithChStep = 35;

}  // namespace

CZephHRSTATUS1B::CZephHRSTATUS1B() : CZephMessageBase("[HRSTATUS1B]") {}

bool CZephHRSTATUS1B::Decode(const char* frame, int length) {
    try {
        CZephMessageBase::Decode(frame, length);
        ByteCursor payload = ParseHeader(frame, length, GetFrameName());
        // The whole counted payload must be present, even the bytes this form does not read.
        if (!payload.Ok() || GetLength() < kMinLength ||
            !payload.Need(size_t(GetLength() - kFrameHeaderSize))) {
            return false;
        }

        Fields next;
        const uint32_t word = payload.U32();
        if (GetForm() >= 2) {
            next.satelliteId = word >> 22;
            next.frequency = word & 0x1FFFFF;
        } else {
            next.satelliteId = word;
            next.frequency = word;
        }
        next.beam = payload.U8();
        next.signalStatus = payload.U8();
        next.strength = payload.F32();
        next.agc = payload.F32();
        next.good = payload.F32();
        next.idle = payload.F32();
        next.resync = payload.U32();
        next.freqOffset = payload.F32();
        payload.Skip(1);  // not used
        if (GetForm() >= 1 && GetLength() - kFrameHeaderSize >= kPayloadWithChStep) {
            next.chStep = payload.U32();
        }
        if (!payload.Ok()) return false;

        fields_ = next;
        return true;
    } catch (...) {
        // Nothing here should throw; a frame that makes anything throw is refused.
        return false;
    }
}
