#pragma once
// One value's 16 columns in a RINEX 3.05 record, and the texts of values that come back.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "logtools/rinex/FixedField.h"

inline constexpr int kObs305NumberWidth = 14;
inline constexpr int kObs305ValueWidth = 16;

// A value as F14.3 and its two digits, or blanks when it is absent, no number or too wide for the
// field. Compact RINEX keeps numbers, not their text: a value under 1 is written as the reference
// restorer gives it back, without the zero before the point (".125", "-.125"), and one that rounds
// to zero as ".000", never with a sign it could not give back.
[[gnu::always_inline]] inline char* PutObs305Value(char* out, const std::optional<double>& value,
                                                   char lossOfLock, char strength) {
    if (!value || !FormatFixedFieldWithoutZeroWhole<3, kObs305NumberWidth>(*value, out)) {
        std::memset(out, ' ', kObs305ValueWidth);
        return out + kObs305ValueWidth;
    }
    out[kObs305NumberWidth] = lossOfLock;
    out[kObs305NumberWidth + 1] = strength;
    return out + kObs305ValueWidth;
}

// The fields of values that come back, as PutObs305Value writes them with both digits blank: a
// receiver gives C/N0 in steps (a quarter or a tenth of a dB-Hz), so a day of it takes a few dozen
// texts, each formatted once and copied after. Found by the value's exact bits, so a copy is
// always the text PutObs305Value would write.
class Obs305RepeatedValueFields {
  public:
    Obs305RepeatedValueFields() {
        for (Entry& entry : entries_) {
            entry.bits = std::bit_cast<uint64_t>(0.0);
            PutObs305Value(entry.text, 0.0, ' ', ' ');
        }
    }

    [[gnu::always_inline]] char* Put(char* out, const std::optional<double>& value) {
        if (!value) {
            std::memset(out, ' ', kObs305ValueWidth);
            return out + kObs305ValueWidth;
        }
        const auto bits = std::bit_cast<uint64_t>(*value);
        // Fibonacci hashing: the top bits of the product depend on every bit of the value.
        Entry& entry = entries_[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kIndexBits)];
        if (entry.bits != bits) [[unlikely]] {
            PutObs305Value(entry.text, value, ' ', ' ');
            entry.bits = bits;
        }
        std::memcpy(out, entry.text, kObs305ValueWidth);
        return out + kObs305ValueWidth;
    }

  private:
    static constexpr int kIndexBits = 7;
    struct Entry {
        uint64_t bits;
        char text[kObs305ValueWidth];
    };
    std::array<Entry, size_t{1} << kIndexBits> entries_;
};
