#include "tests/support/GpsSubframeEncoder.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "tests/support/FrameWriter.h"

namespace {

double Lsb(int exponent) { return std::ldexp(1.0, exponent); }

double Semicircles(int exponent) { return std::numbers::pi * Lsb(exponent); }

}  // namespace

const std::vector<GpsSubframeTerm>& GpsSubframeTerms() {
    using V = GpsEphemerisValues;
    static const std::vector<GpsSubframeTerm> terms = {
        {"TGD", &V::tgd, 1, 197, 8, true, Lsb(-31)},
        {"toc", &V::toc, 1, 219, 16, false, 16},
        {"af2", &V::af2, 1, 241, 8, true, Lsb(-55)},
        {"af1", &V::af1, 1, 249, 16, true, Lsb(-43)},
        {"af0", &V::af0, 1, 271, 22, true, Lsb(-31)},
        {"Crs", &V::crs, 2, 69, 16, true, Lsb(-5)},
        {"DeltaN", &V::deltaN, 2, 91, 16, true, Semicircles(-43)},
        {"M0", &V::m0, 2, 107, 32, true, Semicircles(-31)},
        {"Cuc", &V::cuc, 2, 151, 16, true, Lsb(-29)},
        {"e", &V::e, 2, 167, 32, false, Lsb(-33)},
        {"Cus", &V::cus, 2, 211, 16, true, Lsb(-29)},
        {"sqrtA", &V::sqrtA, 2, 227, 32, false, Lsb(-19)},
        {"toe", &V::toe, 2, 271, 16, false, 16},
        {"Cic", &V::cic, 3, 61, 16, true, Lsb(-29)},
        {"Omega0", &V::omega0, 3, 77, 32, true, Semicircles(-31)},
        {"Cis", &V::cis, 3, 121, 16, true, Lsb(-29)},
        {"i0", &V::i0, 3, 137, 32, true, Semicircles(-31)},
        {"Crc", &V::crc, 3, 181, 16, true, Lsb(-5)},
        {"omega", &V::omega, 3, 197, 32, true, Semicircles(-31)},
        {"OmegaDot", &V::omegaDot, 3, 241, 24, true, Semicircles(-43)},
        {"IDOT", &V::idot, 3, 279, 14, true, Semicircles(-43)},
    };
    return terms;
}

void GpsSubframeWriter::Put(int subframe, int firstBit, int width, int64_t value) {
    int bit = firstBit;
    for (int i = width - 1; i >= 0; --i) {
        while ((bit - 1) % 30 >= 24) ++bit;  // parity
        bits_.at(size_t(subframe - 1)).at(size_t(bit)) = (uint64_t(value) >> i) & 1u;
        ++bit;
    }
}

GpsSubframeWords GpsSubframeWriter::Words() const {
    GpsSubframeWords words{};
    for (int subframe = 0; subframe < 3; ++subframe) {
        for (int word = 3; word <= 10; ++word) {
            uint32_t data = 0;
            for (int b = 0; b < 24; ++b) data = (data << 1) | bits_[subframe][(word - 1) * 30 + 1 + b];
            words[size_t(subframe * 8 + word - 3)] = data;
        }
    }
    return words;
}

GpsSubframeWords EncodeGpsSubframes(const GpsEphemerisValues& values) {
    GpsSubframeWriter w;
    // Reserved and non-information bits set, so a field read one bit too wide shows.
    w.Put(1, 92, 23, -1);
    w.Put(1, 121, 24, -1);
    w.Put(1, 151, 24, -1);
    w.Put(1, 181, 16, -1);
    for (int subframe = 1; subframe <= 3; ++subframe) w.Put(subframe, 293, 2, 3);
    w.Put(2, 288, 5, 0x1F);  // AODO

    w.Put(1, 61, 10, values.week % 1024);
    w.Put(1, 71, 2, values.l2Code);
    w.Put(1, 73, 4, values.ura);
    w.Put(1, 77, 6, values.health);
    w.Put(1, 83, 2, values.iodc >> 8);
    w.Put(1, 211, 8, values.iodc & 0xFF);
    w.Put(1, 91, 1, values.l2P);
    w.Put(2, 61, 8, values.iode);
    w.Put(3, 271, 8, values.iode);
    w.Put(2, 287, 1, values.fit);

    for (const GpsSubframeTerm& term : GpsSubframeTerms()) {
        const int64_t raw = std::llround(values.*term.value / term.scale);
        const int64_t lowest = term.isSigned ? -(int64_t(1) << (term.width - 1)) : 0;
        const int64_t highest =
            term.isSigned ? (int64_t(1) << (term.width - 1)) - 1 : (int64_t(1) << term.width) - 1;
        if (raw < lowest || raw > highest)
            throw std::out_of_range(std::string(term.name) + " does not fit its field");
        w.Put(term.subframe, term.firstBit, term.width, raw);
    }
    return w.Words();
}

std::string GpsSubframeBytes(const GpsSubframeWords& words) {
    std::string out;
    for (uint32_t word : words) {
        out += char(word >> 16);
        out += char(word >> 8);
        out += char(word);
    }
    return out;
}

std::string GpsLayoutEphemerisPayload(uint8_t type, uint8_t number, const GpsEphemerisValues& values) {
    PayloadBuilder payload;
    payload.U8(type).U8(number).Bytes(GpsSubframeBytes(EncodeGpsSubframes(values)));
    return payload.Build();
}

std::string GpsLayoutEphemerisFrame(uint8_t type, uint8_t number, const GpsEphemerisValues& values,
                                    uint32_t towMs) {
    return BuildFrame("[EPHEM1B]", {uint16_t(values.week), towMs, 1, 0},
                      GpsLayoutEphemerisPayload(type, number, values));
}

const GpsEphemerisValues kBroadcastPrn1Of20050402 = {.prn = 1,
                                                     .week = 1316,
                                                     .l2Code = 1,
                                                     .l2P = 0,
                                                     .ura = 0,
                                                     .health = 0,
                                                     .iodc = 396,
                                                     .iode = 140,
                                                     .fit = 0,
                                                     .tgd = -3.259629011150e-09,
                                                     .toc = 525600.0,
                                                     .af2 = 0.0,
                                                     .af1 = 1.705302565820e-12,
                                                     .af0 = 3.966595977540e-04,
                                                     .crs = -5.218750000000e+01,
                                                     .deltaN = 4.026596389650e-09,
                                                     .m0 = 2.871534990340e+00,
                                                     .cuc = -2.676621079440e-06,
                                                     .e = 5.957618006510e-03,
                                                     .cus = 4.174187779430e-06,
                                                     .sqrtA = 5.153636478420e+03,
                                                     .toe = 525600.0,
                                                     .cic = 1.061707735060e-07,
                                                     .omega0 = -2.493184817740e+00,
                                                     .cis = -9.313225746150e-08,
                                                     .i0 = 9.833919144490e-01,
                                                     .crc = 3.093750000000e+02,
                                                     .omega = -1.650496813270e+00,
                                                     .omegaDot = -7.889971342930e-09,
                                                     .idot = -8.571785642400e-12};
