#include "logtools/rinex/compact/CompactDifference.h"

#include <algorithm>
#include <cstring>

void DifferenceArc::Encode(int64_t value, int order, std::string& out) {
    char text[kMaxEncodedChars];
    out.append(text, size_t(Encode(value, order, text) - text));
}

char* DifferenceArc::EncodeOther(int64_t value, int order, char* out) {
    if (levels_ > 0) {
        // The difference of the order reached, against the last epoch's differences.
        const int reached = std::min(levels_, order_);
        int64_t difference = value;
        for (int level = 0; level < reached; ++level) difference -= history_[level];
        // A jump (a cycle slip) starts the arc again rather than carry its digits for epochs.
        if (difference <= kRestartLimit && difference >= -kRestartLimit) {
            // This epoch's differences, level by level, replace the last one's.
            int64_t next = value;
            for (int level = 0; level < reached; ++level) {
                const int64_t last = history_[level];
                history_[level] = next;
                next -= last;
            }
            history_[reached] = next;
            if (levels_ <= order_) ++levels_;
            return PutInteger(difference, out);
        }
    }
    Start(value, order);
    out = PutInteger(order_, out);
    *out++ = '&';
    return PutInteger(value, out);
}

void DifferenceArc::Start(int64_t value, int order) {
    order_ = std::clamp(order, 1, kMaxOrder);
    levels_ = 1;
    history_[0] = value;
}

int64_t DifferenceArc::Decode(int64_t difference) {
    const int reached = std::min(levels_, order_);
    history_[reached] = difference;
    for (int level = reached - 1; level >= 0; --level) {
        difference += history_[level];
        history_[level] = difference;
    }
    if (levels_ <= order_) ++levels_;
    return difference;
}

void AppendTextDifference(std::string_view previous, std::string_view line, std::string& out) {
    const size_t start = out.size();
    out.resize(start + std::max(previous.size(), line.size()));
    out.resize(size_t(PutTextDifference(previous, line, out.data() + start) - out.data()));
}

namespace {

constexpr uint64_t kByteLanes = 0x0101010101010101;

// 0xFF in each byte of word that is not zero, 0 in the others.
uint64_t NonZeroBytes(uint64_t word) {
    const uint64_t high = (((word & kByteLanes * 0x7F) + kByteLanes * 0x7F) | word) & kByteLanes * 0x80;
    return (high >> 7) * 0xFF;
}

}  // namespace

char* PutTextDifference(std::string_view previous, std::string_view line, char* out) {
    // Mostly nothing changed (a satellite's flags from epoch to epoch): no character to mark.
    if (previous == line) return out;
    const size_t length = std::max(previous.size(), line.size());
    const size_t common = std::min(previous.size(), line.size());
    char* kept = out;  // past the last character that is not a blank
    size_t i = 0;
    // Eight characters at a time where both lines have them.
    for (; i + 8 <= common; i += 8) {
        uint64_t now = 0;
        uint64_t before = 0;
        std::memcpy(&now, line.data() + i, 8);
        std::memcpy(&before, previous.data() + i, 8);
        const uint64_t changed = NonZeroBytes(now ^ before);
        const uint64_t blank = ~NonZeroBytes(now ^ (kByteLanes * ' '));
        const uint64_t written =
            (kByteLanes * ' ' & ~changed) | (changed & ((now & ~blank) | (kByteLanes * '&' & blank)));
        std::memcpy(out + i, &written, 8);
        // The bytes lie first character lowest: the last changed one is the highest.
        if (changed != 0) kept = out + i + 8 - size_t(std::countl_zero(changed)) / 8;
    }
    for (; i < length; ++i) {
        const char now = i < line.size() ? line[i] : ' ';
        const char before = i < previous.size() ? previous[i] : ' ';
        const char written = now == before ? ' ' : (now == ' ' ? '&' : now);
        out[i] = written;
        if (written != ' ') kept = out + i + 1;
    }
    return kept;
}

void ApplyTextDifference(std::string_view difference, std::string& previous) {
    if (previous.size() < difference.size()) previous.resize(difference.size(), ' ');
    for (size_t i = 0; i < difference.size(); ++i) {
        if (difference[i] == '&') {
            previous[i] = ' ';
        } else if (difference[i] != ' ') {
            previous[i] = difference[i];
        }
    }
}
