#pragma once
// A compile-time index over a table whose rows each name a constellation and a measurement type:
// the row of a pair in one look-up.

#include <cstddef>
#include <cstdint>

#include "message/GnssSystemNumbers.h"

template <class Row, size_t N>
class MeasTypeIndex {
  public:
    static constexpr int kMeasTypeCount = 64;

    // rows must outlive the index.
    constexpr explicit MeasTypeIndex(const Row (&rows)[N]) : rows_(rows), of_{} {
        for (auto& types : of_) {
            for (int8_t& entry : types) entry = -1;
        }
        for (size_t i = 0; i < N; ++i) of_[rows[i].constellation][rows[i].measType] = int8_t(i);
    }

    // The row of the pair; null for none and for numbers out of range.
    constexpr const Row* Find(int constellation, int measType) const {
        if (constellation < 0 || constellation >= kRinexSystemCount || measType < 0 ||
            measType >= kMeasTypeCount)
            return nullptr;
        const int row = of_[constellation][measType];
        return row < 0 ? nullptr : &rows_[row];
    }

  private:
    const Row* rows_;
    int8_t of_[kRinexSystemCount][kMeasTypeCount];
};
