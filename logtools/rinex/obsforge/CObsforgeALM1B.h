#pragma once
// Obsforge's "[ALM1B]". Length field 862: a GPS almanac without type byte. Length fields 863, 588,
// 610, 768, 839 and 191 and every multiple of 11: a type byte, then the body of that type,
// whatever the length:
//   0 GPS, 2 SBAS, 3 GLONASS: as Tessaview decodes them (GLONASS moves the slots' channels).
//   1 Galileo (758 bytes):   U16 week, U32 time, U16 week, U32 time, U8; 36 satellites of five
//                            U32 words; six further U32 words and one byte.
//   4 BeiDou (829 bytes):    the same 13-byte header; 30 satellites of eight 24-bit words and four
//                            further pages of eight words.
//   5 QZSS (181 bytes):      the GPS layout with 5 satellites and two further pages.
// Types 1, 4 and 5 are read through and only their type is kept. Types 6-255 are refused.

#include <cstdint>

#include "message/CZephALM1B.h"

class CObsforgeALM1B : public CZephALM1B {
  public:
    static constexpr uint8_t kTypeGalileo = 1;
    static constexpr uint8_t kTypeBeiDou = 4;
    static constexpr uint8_t kTypeQzss = 5;

    static constexpr int kGalileoLength = 768;
    static constexpr int kBeiDouLength = 839;
    static constexpr int kQzssLength = 191;

    explicit CObsforgeALM1B(GlonassChannelTable& channels);

    // Returns false for a length outside the rule above, an unknown type or a body shorter than
    // its type needs; a refused frame changes only the header fields.
    bool Decode(const char* frame, int length) override;

    // True for the length fields whose payload starts with the type byte.
    static bool CarriesTypeByte(int lengthField);
};
