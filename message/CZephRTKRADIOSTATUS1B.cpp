#include "message/CZephRTKRADIOSTATUS1B.h"

CZephRTKRADIOSTATUS1B::CZephRTKRADIOSTATUS1B() : CZephMessageBase("[RTKRADIOSTATUS1B]") {}

bool CZephRTKRADIOSTATUS1B::Decode(const char* frame, int length) {
    try {
        CZephMessageBase::Decode(frame, length);
        ByteCursor payload = ParseHeader(frame, length, GetFrameName());
        if (!payload.Ok()) return false;

        // Short frames are accepted: once the cursor runs out every further read gives 0.
        firstByte_ = payload.U8();
        rtkMode_ = payload.U8();
        networkId_ = payload.U16();
        channel_ = payload.U8();
        dataReceived_ = payload.U16();
        unused1_ = payload.U32();
        unused2_ = payload.U8();
        numSatsCorr_ = payload.U8();
        unused3_ = payload.U16();
        connectionStatus_ = payload.U8();
        rtkStatus_ = payload.U8();
        locationNumber_ = payload.U16();
        distance_ = payload.F32();
        direction_ = payload.F32();
        connectionType_ = payload.U8();
        numSatsCorr2_ = GetForm() >= 1 ? payload.U8() : 0;
        return true;
    } catch (...) {
        return false;
    }
}
