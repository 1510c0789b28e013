#pragma once
// Common ground of the code and phase navigation status messages: the compact flag, the
// solution position and the leading fields of every satellite record.
//
// Form 1 is the compact layout (scaled integers); every other form is the full layout.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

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

    // Decodes the header, then the payload in the layout of the frame's form.
    bool Decode(const char* frame, int length) final;

  protected:
    struct Position {
        double latitude = 0;
        double longitude = 0;
        double height = 0;
    };

    explicit CZephNavStatusBase(const char* frameName) : CZephMessageBase(frameName) {}

    // Reads the payload; on true, with the solution's position, the message keeps what it read.
    virtual bool DecodePayload(ByteCursor& payload, bool compact, Position& position) = 0;

    // Compact: S32 latitude, S32 longitude (1/2048 arc-second), U8 extension (high nibble adds
    // 1/32768 arc-second to the latitude, low nibble to the longitude), S32 height in mm.
    // Full: F64 latitude, longitude (degrees) and height (m).
    static Position ReadPosition(ByteCursor& cursor, bool compact);

    // Compact: U8 type (bits 5-7) and PRN (bits 0-4), U32 status, U8 azimuth / 2, U8 elevation.
    // Full: U8 PRN, U32 status, U16 azimuth, U16 elevation.
    static NavSatIdentity ReadSatIdentity(ByteCursor& cursor, bool compact);

    // Reads count satellite records of recordSize bytes each with read into sats; false, with
    // sats untouched, when the payload does not hold them all.
    template <class Sat>
    static bool ReadSats(ByteCursor& payload, bool compact, size_t count, size_t recordSize,
                         void (*read)(ByteCursor&, bool, Sat&), std::vector<Sat>& sats) {
        if (!payload.Need(recordSize * count)) return false;
        std::vector<Sat> next(count);
        for (Sat& sat : next) read(payload, compact, sat);
        if (!payload.Ok()) return false;
        sats = std::move(next);
        return true;
    }

    // The record at index; throws std::invalid_argument with what outside the records.
    template <class Sat>
    static const Sat& SatAt(const std::vector<Sat>& sats, uint8_t index, const char* what) {
        if (index >= sats.size()) throw std::invalid_argument(what);
        return sats[index];
    }

  private:
    uint8_t compact_ = 0;
    Position position_;
};
