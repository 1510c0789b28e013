#pragma once
// The antenna-height setting, decoded from the receiver's ASCII reply
// "[ANTENNAHEIGHT]OFF" or "[ANTENNAHEIGHT]ON,<H1>,<slant range>,<radius>".

#include <cstdint>

#include "message/CZephMessageBase.h"

class ZephAntenna : public CZephMessageBase {
  public:
    ZephAntenna();

    // text need not be NUL-terminated. False when the keyword or the ON/OFF setting is missing,
    // OFF is followed by a comma, or ON is not followed by three comma-separated fields; the
    // setting then keeps its values.
    bool Decode(const char* text, int length) override;

    bool IsApplied() const { return applied_ != 0; }
    // Millimetres.
    int16_t GetPhaseCenterH1() const { return phaseCenterH1_; }
    int16_t GetRadiusAntennaBody() const { return radiusAntennaBody_; }
    int16_t GetSlantRange() const { return slantRange_; }

  private:
    uint8_t applied_ = 0;
    int16_t phaseCenterH1_ = 0;
    int16_t radiusAntennaBody_ = 0;
    int16_t slantRange_ = 0;
};
