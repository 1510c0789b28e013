#pragma once
// Common ground of the code and phase navigation status messages: the compact flag, the
// solution position and the leading fields of every satellite record.
//
// Form 1 is the compact layout (scaled integers); every other form is the full layout.

#include <cstdint>

#include "message/CZephMessageBase.h"

// Satellite type of a compact record whose PRN is an SBAS PRN less 120.
inline constexpr uint8_t kNavSatTypeSbas = 3;
inline constexpr uint8_t kNavSbasPrnOffset = 120;

// PRN, type, status bits, azimuth and elevation: the fields every satellite record starts with.
struct NavSatIdentity {
    uint8_t prn = 0;
    // Compact records only; full records leave it 0.
    uint8_t satType = 0;
    uint32_t status = 0;
    // Degrees.
    uint16_t azimuth = 0;
    // Degrees.
    uint16_t elevation = 0;
};

class CZephNavStatusBase : public CZephMessageBase {
  public:
    // 1 when the last decoded frame was compact (form 1), 0 otherwise.
    uint8_t IsCompact() const { return compact_; }
    // Degrees.
    double GetLatitude() const { return position_.latitude; }
    double GetLongitude() const { return position_.longitude; }
    // Metres.
    double GetHeight() const { return position_.height; }

    virtual void Reserved2() {}

  protected:
    struct Position {
        double latitude = 0;
        double longitude = 0;
        double height = 0;
    };

    explicit CZephNavStatusBase(const char* frameName) : CZephMessageBase(frameName) {}

    // Compact: S32 latitude, S32 longitude (1/2048 arc-second), U8 extension (high nibble adds
    // 1/32768 arc-second to the latitude, low nibble to the longitude), S32 height in mm.
    // Full: F64 latitude, longitude (degrees) and height (m).
    static Position ReadPosition(ByteCursor& cursor, bool compact);

    // Compact: U8 type (bits 5-7) and PRN (bits 0-4), U32 status, U8 azimuth / 2, U8 elevation.
    // Full: U8 PRN, U32 status, U16 azimuth, U16 elevation.
    static NavSatIdentity ReadSatIdentity(ByteCursor& cursor, bool compact);

    // Called once a frame has been decoded whole.
    void Commit(bool compact, const Position& position) {
        compact_ = compact ? 1 : 0;
        position_ = position;
    }

  private:
    uint8_t compact_ = 0;
    Position position_;
};
