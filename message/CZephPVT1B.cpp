#include "message/CZephPVT1B.h"

#include <cmath>
#include <cstring>

#include "message/CompactForm.h"
#include "message/TextHelpers.h"
#include "message/Units.h"

namespace {

constexpr char kPvt1Name[] = "[PVT1B]";
constexpr char kPvt2Name[] = "[PVT2B]";
constexpr size_t kNameLength = sizeof kPvt1Name - 1;

constexpr float kCompactMetreScale = 1024.0f;
constexpr float kDopScale = 10.0f;
constexpr float kCorrAgeScale = 10.0f;
// Below this speed in both north and east the course is left as it was.
constexpr float kHeadingMinVelocity = 0.01f;

bool StartsWith(const char* frame, int length, const char* name) {
    return frame != nullptr && length >= int(kNameLength) && std::memcmp(frame, name, kNameLength) == 0;
}

float Scaled24(const UInt24& value, float scale) { return float(value.SignedValue()) / scale; }

}  // namespace

CZephPVT1B::CZephPVT1B() : CZephPVT1B(kPvt1Name) {}

CZephPVT1B::CZephPVT1B(const char* frameName) : CZephMessageBase(frameName) {}

bool CZephPVT1B::Decode(const char* frame, int length) {
    CZephMessageBase::Decode(frame, length);
    // Both names have seven characters, so one header parse serves both.
    ByteCursor payload = ParseHeader(frame, length, kPvt1Name);
    if (!payload.Ok()) return false;

    enum class Layout { kNone, kFull, kCompact, kCompactNavSts2 };
    Layout layout = Layout::kNone;
    const uint8_t form = GetForm();
    if (StartsWith(frame, length, kPvt1Name)) {
        layout = form == 0   ? Layout::kFull
                 : form == 1 ? Layout::kCompact
                 : form == 2 ? Layout::kCompactNavSts2
                             : layout;
    } else if (StartsWith(frame, length, kPvt2Name)) {
        layout = form <= 1 ? Layout::kFull : form == 2 ? Layout::kCompactNavSts2 : layout;
    }

    Fields next;
    bool decoded = false;
    switch (layout) {
        case Layout::kFull:
            decoded = GetLength() >= kPvtFullMinLength && DecodeFull(payload, next);
            break;
        case Layout::kCompact:
            decoded = GetLength() >= kPvtCompactMinLength && DecodeCompact(payload, false, next);
            break;
        case Layout::kCompactNavSts2:
            decoded = GetLength() >= kPvtCompactNavSts2MinLength && DecodeCompact(payload, true, next);
            break;
        case Layout::kNone:
            break;
    }
    if (decoded) fields_ = next;
    return decoded;
}

bool CZephPVT1B::DecodeFull(ByteCursor& payload, Fields& out) {
    FullFields& f = out.f;
    f.navStatus = payload.U8();
    f.datumIdNum = payload.U8();
    f.lat = payload.F64();
    f.lon = payload.F64();
    f.ht = payload.F32();
    f.geoidSeparation = payload.F32();
    f.latDev = payload.F32();
    f.lonDev = payload.F32();
    f.htDev = payload.F32();
    f.nDop = payload.F32();
    f.eDop = payload.F32();
    f.uDop = payload.F32();
    f.nVel = payload.F32();
    f.eVel = payload.F32();
    f.uVel = payload.F32();
    f.gpsNumUsedPos = payload.U8();
    f.gpsSatsUsedPos = payload.U32();
    f.gpsNumUsedVel = payload.U8();
    f.gpsSatsUsedVel = payload.U32();
    f.numSatsTracked = payload.U8();
    f.navMode = payload.U8();
    f.dgpsCorrSource = payload.U8();
    f.corrAge = payload.U16();
    f.baseSiteId = payload.U16();
    f.nSetCorr = payload.F32();
    f.eSetCorr = payload.F32();
    f.uSetCorr = payload.F32();
    out.compact = 0;
    return payload.Ok();
}

bool CZephPVT1B::DecodeCompact(ByteCursor& payload, bool withNavSts2, Fields& out) {
    CompactFields& c = out.c;
    c.navSts = payload.U8();
    c.latitude = payload.S32();
    c.longitude = payload.S32();
    c.extension = payload.U8();
    c.ht = payload.S32();
    c.geoidSeparation = payload.U24();
    c.latDev = payload.U16();
    c.lonDev = payload.U16();
    c.htDev = payload.U16();
    c.nDop = payload.U8();
    c.eDop = payload.U8();
    c.uDop = payload.U8();
    c.nVel = payload.U24();
    c.eVel = payload.U24();
    c.uVel = payload.U24();
    c.numSatsTracked = payload.U8();
    c.packedNavMode = payload.U8();
    c.corrAge = payload.U16();
    c.baseSiteId = payload.U16();
    c.fom = payload.U8();
    c.navStatus = payload.U8();
    c.nSetCorr = payload.S16();
    c.eSetCorr = payload.S16();
    c.uSetCorr = payload.S16();
    c.maskFlags = payload.U8();

    // Groups in wire order; a group whose flag is clear stays 0 with a count of 0.
    const struct {
        uint8_t flag;
        MaskIndex pos;
        MaskIndex vel;
    } groups[] = {{kPvtGpsMasksFollow, kGpsPos, kGpsVel},
                  {kPvtGlnMasksFollow, kGlnPos, kGlnVel},
                  {kPvtSbasMasksFollow, kWasPos, kWasVel}};
    for (const auto& group : groups) {
        if ((c.maskFlags & group.flag) == 0) continue;
        for (MaskIndex index : {group.pos, group.vel}) {
            c.masks[index] = payload.U32();
            c.maskCounts[index] = CountSetBits(c.masks[index]);
        }
    }
    if (withNavSts2) c.navSts2 = payload.U8();
    out.compact = 1;
    return payload.Ok();
}

double CZephPVT1B::GetLatitude() const {
    if (!IsCompact()) return fields_.f.lat;
    const CompactFields& c = fields_.c;
    return CompactAngleDegrees(c.latitude, uint8_t(c.extension >> 4));
}

double CZephPVT1B::GetLongitude() const {
    if (!IsCompact()) return fields_.f.lon;
    const CompactFields& c = fields_.c;
    return CompactAngleDegrees(c.longitude, uint8_t(c.extension & 0x0F));
}

float CZephPVT1B::GetHeight() const {
    return IsCompact() ? float(fields_.c.ht / kMillimetresPerMetre) : fields_.f.ht;
}

float CZephPVT1B::GetGeoidSeparation() const {
    return IsCompact() ? Scaled24(fields_.c.geoidSeparation, kCompactMetreScale) : fields_.f.geoidSeparation;
}

float CZephPVT1B::GetLatDev() const {
    return IsCompact() ? fields_.c.latDev / kCompactMetreScale : fields_.f.latDev;
}
float CZephPVT1B::GetLonDev() const {
    return IsCompact() ? fields_.c.lonDev / kCompactMetreScale : fields_.f.lonDev;
}
float CZephPVT1B::GetHtDev() const {
    return IsCompact() ? fields_.c.htDev / kCompactMetreScale : fields_.f.htDev;
}

float CZephPVT1B::GetNDop() const { return IsCompact() ? fields_.c.nDop / kDopScale : fields_.f.nDop; }
float CZephPVT1B::GetEDop() const { return IsCompact() ? fields_.c.eDop / kDopScale : fields_.f.eDop; }
float CZephPVT1B::GetUDop() const { return IsCompact() ? fields_.c.uDop / kDopScale : fields_.f.uDop; }
float CZephPVT1B::GetVDop() const { return IsCompact() ? std::fabs(GetUDop()) : GetUDop(); }

float CZephPVT1B::GetHDop() const {
    const float n = GetNDop();
    const float e = GetEDop();
    return std::sqrt(n * n + e * e);
}

float CZephPVT1B::GetPDop() const {
    const float n = GetNDop();
    const float e = GetEDop();
    const float u = GetUDop();
    return std::sqrt(n * n + e * e + u * u);
}

float CZephPVT1B::GetNVel() const {
    return IsCompact() ? Scaled24(fields_.c.nVel, kCompactMetreScale) : fields_.f.nVel;
}
float CZephPVT1B::GetEVel() const {
    return IsCompact() ? Scaled24(fields_.c.eVel, kCompactMetreScale) : fields_.f.eVel;
}
float CZephPVT1B::GetUVel() const {
    return IsCompact() ? Scaled24(fields_.c.uVel, kCompactMetreScale) : fields_.f.uVel;
}

float CZephPVT1B::GetSpeed() const {
    const float n = GetNVel();
    const float e = GetEVel();
    return std::sqrt(n * n + e * e);
}

float CZephPVT1B::GetHeading() const {
    const float north = GetNVel();
    const float east = GetEVel();
    const bool still = -kHeadingMinVelocity < north && north < kHeadingMinVelocity &&
                       -kHeadingMinVelocity < east && east < kHeadingMinVelocity;
    if (still) return lastCourse_;
    lastCourse_ = float(std::atan2(double(east), double(north)) * kDegreesPerRadian);
    return lastCourse_;
}

float CZephPVT1B::GetCorrAge() const {
    return (IsCompact() ? fields_.c.corrAge : fields_.f.corrAge) / kCorrAgeScale;
}

float CZephPVT1B::GetNSetCorr() const {
    return IsCompact() ? fields_.c.nSetCorr / float(kMillimetresPerMetre) : fields_.f.nSetCorr;
}
float CZephPVT1B::GetESetCorr() const {
    return IsCompact() ? fields_.c.eSetCorr / float(kMillimetresPerMetre) : fields_.f.eSetCorr;
}
float CZephPVT1B::GetUSetCorr() const {
    return IsCompact() ? fields_.c.uSetCorr / float(kMillimetresPerMetre) : fields_.f.uSetCorr;
}

uint8_t CZephPVT1B::GetGPSNumUsedPos() const {
    return IsCompact() ? fields_.c.maskCounts[kGpsPos] : fields_.f.gpsNumUsedPos;
}
uint8_t CZephPVT1B::GetGPSNumUsedVel() const {
    return IsCompact() ? fields_.c.maskCounts[kGpsVel] : fields_.f.gpsNumUsedVel;
}

std::string CZephPVT1B::GetDatumText() const {
    const uint8_t datum = GetDatumIDNum();
    std::string text = (datum & 0x01) ? "User Datum" : (datum & 0x02) ? "ITRF" : "WGS 84";
    text += (datum & 0x04) ? " / GEOID99" : (datum & 0x08) ? " - GGM02" : " / No Geoid Model";
    return text;
}
