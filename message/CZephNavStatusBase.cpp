#include "message/CZephNavStatusBase.h"

#include "message/CompactForm.h"

CZephNavStatusBase::Position CZephNavStatusBase::ReadPosition(ByteCursor& cursor, bool compact) {
    Position p;
    if (compact) {
        const int32_t latitude = cursor.S32();
        const int32_t longitude = cursor.S32();
        const uint8_t extension = cursor.U8();
        const int32_t heightMm = cursor.S32();
        p.latitude = CompactAngleDegrees(latitude, uint8_t(extension >> 4));
        p.longitude = CompactAngleDegrees(longitude, uint8_t(extension & 0x0F));
        p.height = heightMm / kMillimetresPerMetre;
    } else {
        p.latitude = cursor.F64();
        p.longitude = cursor.F64();
        p.height = cursor.F64();
    }
    return p;
}

NavSatIdentity CZephNavStatusBase::ReadSatIdentity(ByteCursor& cursor, bool compact) {
    NavSatIdentity id;
    if (compact) {
        const uint8_t first = cursor.U8();
        id.satType = first >> 5;
        id.prn = first & 0x1F;
        if (id.satType == kNavSatTypeSbas) id.prn += kNavSbasPrnOffset;
        id.status = cursor.U32();
        id.azimuth = uint16_t(cursor.U8() * kCompactAzimuthDegreesPerUnit);
        id.elevation = cursor.U8();
    } else {
        id.prn = cursor.U8();
        id.status = cursor.U32();
        id.azimuth = cursor.U16();
        id.elevation = cursor.U16();
    }
    return id;
}

bool CZephNavStatusBase::Decode(const char* frame, int length) {
    try {
        CZephMessageBase::Decode(frame, length);
        ByteCursor payload = ParseHeader(frame, length, GetFrameName());
        if (!payload.Ok()) return false;
        const bool compact = GetForm() == 1;
        Position position;
        if (!DecodePayload(payload, compact, position)) return false;
        compact_ = compact ? 1 : 0;
        position_ = position;
        return true;
    } catch (...) {
        // Only allocation can throw here; a frame we cannot hold is a frame we refuse.
        return false;
    }
}
