#include "message/CMultiSystemEPHEM1B.h"

namespace {

constexpr int kGalileoWords = 20;
constexpr int kSbasWords = 8;
// BeiDou numbers 1-5 (the geostationary satellites) carry the longer body.
constexpr int kBeiDouGeoWords = 40;
constexpr int kBeiDouWords = 27;
constexpr uint8_t kLastBeiDouGeo = 5;
constexpr size_t kWordSize = 4;

// 32-bit words behind the satellite number of a Galileo, SBAS or BeiDou ephemeris.
int WordCount(uint8_t type, uint8_t number) {
    if (type == CMultiSystemEPHEM1B::kTypeGalileo) return kGalileoWords;
    if (type == CMultiSystemEPHEM1B::kTypeSbas) return kSbasWords;
    return number >= 1 && number <= kLastBeiDouGeo ? kBeiDouGeoWords : kBeiDouWords;
}

}  // namespace

CMultiSystemEPHEM1B::CMultiSystemEPHEM1B() = default;

bool CMultiSystemEPHEM1B::Decode(const char* frame, int length) {
    CZephMessageBase::Decode(frame, length);
    ByteCursor payload = ParseHeader(frame, length, GetFrameName());
    if (!payload.Ok()) return false;

    uint8_t type = kTypeGps;
    if (GetForm() != 0) {
        type = payload.U8();
        if (!payload.Ok()) return false;
    }
    SetEphemerisType(type);

    switch (type) {
        case kTypeGps:
        case kTypeQzss:
            return DecodeGps(payload);
        case kTypeGlonass:
            return DecodeGlonass(payload);
        case kTypeGalileo:
        case kTypeSbas:
        case kTypeBeiDou:
            return SkipUnusedBody(payload, type);
        default:
            return false;
    }
}

bool CMultiSystemEPHEM1B::SkipUnusedBody(ByteCursor& payload, uint8_t type) {
    const uint8_t number = payload.U8();
    if (!payload.Skip(size_t(WordCount(type, number)) * kWordSize)) return false;
    SetSVID(number);
    return true;
}
