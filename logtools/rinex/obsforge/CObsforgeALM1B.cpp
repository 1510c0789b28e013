#include "logtools/rinex/obsforge/CObsforgeALM1B.h"

namespace {

// Received week and time, almanac week and time, one byte.
constexpr int kAlmanacHeaderSize = 2 + 4 + 2 + 4 + 1;
constexpr int kNavPageSize = 8 * 3;  // eight 24-bit words

constexpr int kGalileoBodySize = kAlmanacHeaderSize + 36 * 5 * 4 + (4 + 2) * 4 + 1;
constexpr int kBeiDouBodySize = kAlmanacHeaderSize + (30 + 4) * kNavPageSize;
constexpr int kQzssBodySize = kAlmanacHeaderSize + (5 + 2) * kNavPageSize;

// With the 9 header bytes and the type byte each body fills its own length field.
static_assert(kGalileoBodySize + kFrameHeaderSize + 1 == CObsforgeALM1B::kGalileoLength);
static_assert(kBeiDouBodySize + kFrameHeaderSize + 1 == CObsforgeALM1B::kBeiDouLength);
static_assert(kQzssBodySize + kFrameHeaderSize + 1 == CObsforgeALM1B::kQzssLength);

// Body bytes behind the type byte of a Galileo, BeiDou or QZSS almanac.
int UnusedBodySize(uint8_t type) {
    switch (type) {
        case CObsforgeALM1B::kTypeGalileo:
            return kGalileoBodySize;
        case CObsforgeALM1B::kTypeBeiDou:
            return kBeiDouBodySize;
        default:
            return kQzssBodySize;
    }
}

}  // namespace

CObsforgeALM1B::CObsforgeALM1B(GlonassChannelTable& channels) : CZephALM1B(channels) {}

bool CObsforgeALM1B::CarriesTypeByte(int lengthField) {
    switch (lengthField) {
        case kGpsLengthWithType:
        case kGlonassLengthWithDay:
        case kGlonassLengthWithTime:
        case kGalileoLength:
        case kBeiDouLength:
        case kQzssLength:
            return true;
        default:
            return lengthField % 11 == 0;
    }
}

bool CObsforgeALM1B::Decode(const char* frame, int length) {
    CZephMessageBase::Decode(frame, length);
    ByteCursor payload = ParseHeader(frame, length, GetFrameName());
    if (!payload.Ok()) return false;

    const int lengthField = GetLength();
    int bodySize = lengthField - kFrameHeaderSize;
    uint8_t type = kTypeGps;
    if (lengthField != kGpsLengthNoType) {
        if (!CarriesTypeByte(lengthField)) return false;
        type = payload.U8();
        if (!payload.Ok()) return false;
        --bodySize;
    }

    bool decoded = false;
    switch (type) {
        case kTypeGps:
            decoded = DecodeGps(payload);
            break;
        case kTypeSbas:
            decoded = DecodeSbas(payload, bodySize);
            break;
        case kTypeGlonass:
            decoded = DecodeGlonass(payload, bodySize);
            break;
        case kTypeGalileo:
        case kTypeBeiDou:
        case kTypeQzss:
            decoded = payload.Skip(size_t(UnusedBodySize(type)));
            break;
        default:
            return false;
    }
    if (decoded) SetAlmanacType(type);
    return decoded;
}
