#include "logtools/rinex/compact/CompactDifference.h"

#include <algorithm>
#include <charconv>

void DifferenceArc::Encode(int64_t value, int order, std::string& out) {
    if (levels_ > 0) {
        // The differences of this epoch, level by level, against those of the last one.
        std::array<int64_t, kMaxOrder + 1> next;
        int64_t difference = value;
        const int reached = std::min(levels_, order_);
        for (int level = 0; level < reached; ++level) {
            next[level] = difference;
            difference -= history_[level];
        }
        next[reached] = difference;
        // A jump (a cycle slip) starts the arc again rather than carry its digits for epochs.
        if (difference <= kRestartLimit && difference >= -kRestartLimit) {
            std::copy(next.begin(), next.begin() + reached + 1, history_.begin());
            if (levels_ <= order_) ++levels_;
            AppendInteger(difference, out);
            return;
        }
    }
    Start(value, order);
    AppendInteger(order_, out);
    out += '&';
    AppendInteger(value, out);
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
    const size_t length = std::max(previous.size(), line.size());
    out.resize(start + length);
    char* const text = out.data() + start;
    size_t kept = 0;  // up to the last character that is not a blank
    for (size_t i = 0; i < length; ++i) {
        const char now = i < line.size() ? line[i] : ' ';
        const char before = i < previous.size() ? previous[i] : ' ';
        const char written = now == before ? ' ' : (now == ' ' ? '&' : now);
        text[i] = written;
        if (written != ' ') kept = i + 1;
    }
    out.resize(start + kept);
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

void AppendInteger(int64_t value, std::string& out) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    // By length: the overload taking two pointers goes the long way, through replace().
    out.append(digits, size_t(result.ptr - digits));
}
