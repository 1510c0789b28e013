#pragma once
// "[PVT2B]": the position layouts of "[PVT1B]" (forms 0 and 1 full, form 2 compact with the second
// status byte) followed, at the end of the payload, by a trailer: S8, three little-endian doubles,
// then two bytes (form 1) or one byte (form 2); 25, 27 or 26 bytes by form.

#include <cstdint>

#include "message/CZephPVT1B.h"

class CZephPVT2B : public CZephPVT1B {
  public:
    static constexpr int kTrailerDoubleCount = 3;
    static constexpr int kTrailerByteCount = 2;

    CZephPVT2B();

    // Returns false for a frame of another name, a frame the position layouts refuse, or one whose
    // payload does not hold the trailer. A double that is not finite is stored as 0.
    bool Decode(const char* frame, int length) override;

    // Trailer bytes of form 0, 1 and 2 (0 for any other form).
    static int TrailerSize(uint8_t form);

    int8_t GetTrailerSignedByte() const { return signedByte_; }
    // Index 0-2; 0 for any other index.
    double GetTrailerDouble(int index) const;
    // Index 0-1; the bytes a form does not carry are 0, as is any other index.
    uint8_t GetTrailerByte(int index) const;

  private:
    int8_t signedByte_ = 0;
    double doubles_[kTrailerDoubleCount] = {};
    uint8_t bytes_[kTrailerByteCount] = {};
};
