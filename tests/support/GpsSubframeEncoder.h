#pragma once
// Writes a GPS ephemeris into the data words 3-10 of subframes 1, 2 and 3 as the receiver
// forwards them, bit by bit with the numbering of IS-GPS-200 (bits 1-300 of a subframe, ten
// 30-bit words, the last six bits of each word parity). A field runs on across the parity bits
// into the next word, as the split 32-bit terms do.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using GpsSubframeWords = std::array<uint32_t, 24>;

struct GpsEphemerisValues {
    int prn, week, l2Code, l2P, ura, health, iodc, iode, fit;
    double tgd, toc, af2, af1, af0;
    double crs, deltaN, m0, cuc, e, cus, sqrtA, toe;
    double cic, omega0, cis, i0, crc, omega, omegaDot, idot;
};

// An orbit or clock term: where IS-GPS-200 puts it and the value of one LSB (radians for the
// semicircle terms).
struct GpsSubframeTerm {
    const char* name;
    double GpsEphemerisValues::*value;
    int subframe, firstBit, width;
    bool isSigned;
    double scale;
};

const std::vector<GpsSubframeTerm>& GpsSubframeTerms();

class GpsSubframeWriter {
  public:
    // Writes the low `width` bits of value, most significant first, from bit firstBit on.
    void Put(int subframe, int firstBit, int width, int64_t value);
    // words[i] is word (i % 8) + 3 of subframe (i / 8) + 1, data bits only.
    GpsSubframeWords Words() const;

  private:
    std::array<std::array<uint8_t, 301>, 3> bits_{};
};

// Every field of values, the terms rounded to their LSB, reserved bits set. Throws
// std::out_of_range when a term does not fit its field.
// PRN 1 of 2005-04-02 02:00 from the broadcast navigation file of the test data.
extern const GpsEphemerisValues kBroadcastPrn1Of20050402;

GpsSubframeWords EncodeGpsSubframes(const GpsEphemerisValues& values);

// The words as the ephemeris message carries them: three bytes each, most significant first.
std::string GpsSubframeBytes(const GpsSubframeWords& words);

// The body of a form-1 "[EPHEM1B]": the ephemeris type (0 GPS, 5 QZSS), the number and the values'
// subframe words.
std::string GpsLayoutEphemerisPayload(uint8_t type, uint8_t number, const GpsEphemerisValues& values);

// A form-1 "[EPHEM1B]" of the ephemeris type (0 GPS, 5 QZSS) with the values' subframe words,
// stamped with their week and the time of week.
std::string GpsLayoutEphemerisFrame(uint8_t type, uint8_t number, const GpsEphemerisValues& values,
                                    uint32_t towMs);
