#pragma once
// Raw measurements with 20-byte records and a GLONASS wavelength index, "[MEAS2B]" (form 0 only):
// U8 count, U32 time slew, then count records of
//   U8 flags (bit 0 code valid, bit 1 half-cycle resolved, bit 2 half-cycle adjusted); U8 channel;
//   U8 PRN; U8 measurement type; U8 costas ratio (hundredths); U8 C/N0 in bits 2-7; U8 slip count;
//   U32 pseudorange (cm); S32 carrier phase (1/256 cycle, without the range part);
//   S32 Doppler (thousandths); U8 wavelength index (GLONASS frequency channel + 7).

#include "message/CZephMEAS1B.h"

class CZephMEAS2B : public CZephMEAS1B {
  public:
    explicit CZephMEAS2B(GlonassChannelTable& channels);

    // False for a form other than 0 or a frame shorter than its records; never throws.
    bool Decode(const char* frame, int length) override;

  protected:
    // Not keyed (its records take their wavelengths from a value byte): DecodePresence decodes every frame.
    bool TakePresenceKey(ByteCursor payload, std::vector<uint8_t>& key) const override;

    // Carrier wavelength of a record's measurement type (GLONASS types by the wavelength
    // index); 0 for a type or index without one.
    static double RecordWavelength(uint8_t measType, uint8_t waveLenIdx);
};
