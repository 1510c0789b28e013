#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "logtools/rinex/RinexObs305Field.h"

namespace {

std::string DirectField(const std::optional<double>& value) {
    char text[kObs305ValueWidth];
    PutObs305Value(text, value, ' ', ' ');
    return std::string(text, sizeof text);
}

// The field the table gives; it must write its 16 columns and nothing around them.
std::string TableField(Obs305RepeatedValueFields& fields, const std::optional<double>& value) {
    char text[kObs305ValueWidth + 2];
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(fields.Put(text + 1, value), text + 1 + kObs305ValueWidth);
    EXPECT_EQ(text[0], '#');
    EXPECT_EQ(text[kObs305ValueWidth + 1], '#');
    return std::string(text + 1, kObs305ValueWidth);
}

// Values whose text is special (zero of either sign, no number, too wide, the largest that fit,
// halves), each asked many times between others, so that each is written from the table after
// other values took its place in it.
TEST(Obs305RepeatedValueFields, GivesTheDirectTextOfEveryValueHoweverOftenItComesBack) {
    std::vector<std::optional<double>> values = {std::nullopt,
                                                 0.0,
                                                 -0.0,
                                                 -0.0004,
                                                 -0.0005,
                                                 0.0625,
                                                 45.0,
                                                 45.25,
                                                 44.75,
                                                 9999999999.999,
                                                 -999999999.999,
                                                 -999999999.9996,
                                                 1e10,
                                                 std::numeric_limits<double>::denorm_min(),
                                                 std::numeric_limits<double>::quiet_NaN(),
                                                 -std::numeric_limits<double>::quiet_NaN(),
                                                 std::numeric_limits<double>::infinity(),
                                                 -std::numeric_limits<double>::infinity()};
    // C/N0 as receivers step it (whole dB-Hz, quarters, tenths), and values next to them.
    for (int tenth = 0; tenth <= 640; ++tenth) values.push_back(tenth / 10.0);
    for (int quarter = 0; quarter <= 256; ++quarter) {
        values.push_back(quarter / 4.0);
        values.push_back(std::nextafter(quarter / 4.0, 1e9));
    }
    std::mt19937_64 random(3050);
    std::uniform_real_distribution<double> anyValue(-2e9, 2e10);
    Obs305RepeatedValueFields fields;
    for (int i = 0; i < 300000; ++i) {
        // Mostly values of the set (most of them already in the table), now and then any value.
        const std::optional<double> value =
            i % 11 == 0 ? std::optional<double>(anyValue(random)) : values[random() % values.size()];
        ASSERT_EQ(TableField(fields, value), DirectField(value)) << (value ? std::to_string(*value) : "none");
    }
}

// The double steps doubles from value (down when steps < 0).
double Stepped(double value, int steps) {
    for (; steps < 0; ++steps) value = std::nextafter(value, -1e300);
    for (; steps > 0; --steps) value = std::nextafter(value, 1e300);
    return value;
}

// Pairs of values only a few doubles apart, either side of a half of the last decimal, so they
// round to different texts, asked in turn: however close their bits, neither is given the other's
// text, at every distance up to a few hundred doubles.
TEST(Obs305RepeatedValueFields, TellsValuesApartThatDifferInTheirLastBits) {
    Obs305RepeatedValueFields fields;
    for (const double half : {0.0005, 0.0075, 1.2345, 45.1255, -45.1255, 21012345.6785}) {
        for (int apart = 2; apart <= 300; ++apart) {
            const double below = Stepped(half, -apart / 2);
            const double above = Stepped(half, apart - apart / 2);
            ASSERT_NE(DirectField(below), DirectField(above)) << half << ", " << apart << " apart";
            for (int turn = 0; turn < 2; ++turn) {
                ASSERT_EQ(TableField(fields, below), DirectField(below)) << half << ", " << apart << " apart";
                ASSERT_EQ(TableField(fields, above), DirectField(above)) << half << ", " << apart << " apart";
            }
        }
    }
}

}  // namespace
