#include "message/CZephNavStatusBase.h"

namespace {

constexpr double kArcSecondsPerDegree = 3600.0;
constexpr double kCompactAngleScale = 2048.0;       // units per arc-second
constexpr double kCompactExtensionScale = 32768.0;  // units per arc-second
constexpr double kMillimetresPerMetre = 1000.0;
constexpr uint16_t kCompactAzimuthScale = 2;  // degrees per unit

}  // namespace

CZephNavStatusBase::Position CZephNavStatusBase::ReadPosition(ByteCursor& cursor, bool compact) {
    Position p;
    if (compact) {
        const int32_t latitude = cursor.S32();
        const int32_t longitude = cursor.S32();
        const uint8_t extension = cursor.U8();
        const int32_t heightMm = cursor.S32();
        p.latitude = (latitude / kCompactAngleScale + (extension >> 4) / kCompactExtensionScale) /
                     kArcSecondsPerDegree;
        p.longitude = (longitude / kCompactAngleScale + (extension & 0x0F) / kCompactExtensionScale) /
                      kArcSecondsPerDegree;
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
        id.azimuth = uint16_t(cursor.U8() * kCompactAzimuthScale);
        id.elevation = cursor.U8();
    } else {
        id.prn = cursor.U8();
        id.status = cursor.U32();
        id.azimuth = cursor.U16();
        id.elevation = cursor.U16();
    }
    return id;
}
