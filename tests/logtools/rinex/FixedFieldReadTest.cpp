#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "logtools/rinex/compact/FixedFieldRead.h"

namespace {

struct FieldRead {
    FixedRead result = FixedRead::kUnrestorable;
    int64_t units = 0;
    bool operator==(const FieldRead&) const = default;
};

// The rule said character by character: blanks, an optional '-', digits (none with a leading zero
// but a lone "0"), the point at its column, the decimals; "-0" in any form refused.
FieldRead ReadOneByOne(std::string_view field, size_t width, int decimals) {
    size_t at = 0;
    while (at < field.size() && field[at] == ' ') ++at;
    if (at == field.size()) return {FixedRead::kBlank, 0};
    if (field.size() != width) return {};
    const bool negative = field[at] == '-';
    if (negative) ++at;
    const size_t point = width - size_t(decimals) - 1;
    if (at > point || field[point] != '.') return {};
    if (point - at > 1 && field[at] == '0') return {};
    int64_t value = 0;
    for (size_t i = at; i < width; ++i) {
        if (i == point) continue;
        if (field[i] < '0' || field[i] > '9') return {};
        value = value * 10 + (field[i] - '0');
    }
    if (negative && value == 0) return {};
    return {FixedRead::kValue, negative ? -value : value};
}

template <size_t Width, int Decimals>
FieldRead ReadFast(std::string_view field) {
    FieldRead read;
    read.result = ReadFixedField<Width, Decimals>(field, read.units);
    if (read.result != FixedRead::kValue) read.units = 0;
    return read;
}

template <size_t Width, int Decimals>
void ExpectAgrees(std::string_view field) {
    EXPECT_EQ((ReadFast<Width, Decimals>(field)), ReadOneByOne(field, Width, Decimals))
        << "\"" << field << "\" as F" << Width << "." << Decimals;
}

// The forms an observation and a clock offset take, and the ones that must be refused.
TEST(FixedFieldRead, ReadsTheWritersFormsAndRefusesTheRest) {
    int64_t units = 0;
    EXPECT_EQ((ReadFixedField<14, 3>("  20986701.123", units)), FixedRead::kValue);
    EXPECT_EQ(units, 20986701123);
    EXPECT_EQ((ReadFixedField<14, 3>("  -1234567.005", units)), FixedRead::kValue);
    EXPECT_EQ(units, -1234567005);
    EXPECT_EQ((ReadFixedField<14, 3>("          .125", units)), FixedRead::kValue);
    EXPECT_EQ(units, 125);
    EXPECT_EQ((ReadFixedField<14, 3>("         -.125", units)), FixedRead::kValue);
    EXPECT_EQ(units, -125);
    EXPECT_EQ((ReadFixedField<14, 3>("         0.125", units)), FixedRead::kValue);
    EXPECT_EQ(units, 125);
    EXPECT_EQ((ReadFixedField<14, 3>("9999999999.999", units)), FixedRead::kValue);
    EXPECT_EQ(units, 9999999999999);
    EXPECT_EQ((ReadFixedField<14, 3>("-999999999.999", units)), FixedRead::kValue);
    EXPECT_EQ(units, -999999999999);
    EXPECT_EQ((ReadFixedField<15, 12>("  .000012345678", units)), FixedRead::kValue);
    EXPECT_EQ(units, 12345678);
    EXPECT_EQ((ReadFixedField<12, 9>(" -.123456789", units)), FixedRead::kValue);
    EXPECT_EQ(units, -123456789);
    EXPECT_EQ((ReadFixedField<14, 3>("              ", units)), FixedRead::kBlank);
    EXPECT_EQ((ReadFixedField<14, 3>("", units)), FixedRead::kBlank);
    EXPECT_EQ((ReadFixedField<14, 3>("     ", units)), FixedRead::kBlank);
    for (const char* refused : {"         -.000", "        -0.000", "        01.000", "     12345.12 ",
                                "     12345,123", "    1234 5.123", "    12-345.123", "      --12.125",
                                "    123.45.125", "   12345.1a3  ", "     123", "          .1 5",
                                "          -.  ", "             .", "-           .1"}) {
        EXPECT_EQ((ReadFixedField<14, 3>(refused, units)), FixedRead::kUnrestorable) << '"' << refused << '"';
    }
}

// Every column of a field tried with each character that matters, around values written as
// printf writes them, and random fields: the same result as read one character at a time.
TEST(FixedFieldRead, AgreesWithTheRuleReadOneCharacterAtATime) {
    const char kCharacters[] = {' ', '-', '.', '0', '1', '5', '9', '/', ':', 'a', '\0', char(0xB0)};
    std::vector<std::string> fields;
    for (const double value : {0.0, 0.0004, 0.0005, 0.125, -0.125, 1.5, -1.5, 99.999, 12345678.9,
                               -12345678.9, 20986701.123, 123456789.987, -99999999.999, 9999999999.999}) {
        char text[32];
        std::snprintf(text, sizeof text, "%14.3f", value);
        fields.emplace_back(text);
        std::snprintf(text, sizeof text, "%14.3f", -value);
        fields.emplace_back(text);
    }
    const size_t written = fields.size();
    for (size_t f = 0; f < written; ++f) {
        for (size_t column = 0; column < 14; ++column) {
            for (const char c : kCharacters) {
                std::string field = fields[f];
                if (field.size() != 14) break;
                field[column] = c;
                fields.push_back(field);
            }
        }
    }
    std::mt19937 random(11);
    for (int n = 0; n < 200000; ++n) {
        std::string field(14, ' ');
        const size_t start = random() % 15;
        for (size_t column = start; column < 14; ++column) field[column] = char('0' + random() % 10);
        if (random() % 4 != 0) field[10] = '.';
        if (start > 0 && random() % 3 == 0) field[start - 1] = '-';
        if (random() % 8 == 0) field[random() % 14] = kCharacters[random() % sizeof kCharacters];
        fields.push_back(field);
    }
    for (const std::string& field : fields) ExpectAgrees<14, 3>(field);
    for (int n = 0; n < 50000; ++n) {
        std::string clock(15, ' ');
        for (size_t column = random() % 16; column < 15; ++column) clock[column] = char('0' + random() % 10);
        clock[2] = '.';
        if (random() % 5 == 0) clock[random() % 15] = kCharacters[random() % sizeof kCharacters];
        ExpectAgrees<15, 12>(clock);
        std::string clock2 = clock.substr(3);
        clock2[2] = random() % 5 == 0 ? clock2[2] : '.';
        ExpectAgrees<12, 9>(clock2);
    }
}

}  // namespace
