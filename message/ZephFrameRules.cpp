#include "message/ZephFrameRules.h"

#include <algorithm>
#include <cstring>

bool ZephFrameRules::IsBinaryName(const char* name, size_t n) const {
    if (limits_.shortBinaryName > 0 && n <= size_t(limits_.shortBinaryName)) return true;
    if (n < 2) return false;
    const char letter = name[n - 2];
    return letter == 'B' || (letter == 'b' && limits_.binaryLetter == BinaryLetter::kEitherCase);
}

bool ZephFrameRules::IsLengthAllowed(size_t n, unsigned lengthField) const {
    return lengthField >= limits_.minLengthField && lengthField <= limits_.maxLengthField &&
           FrameSize(n, lengthField) <= size_t(std::max(limits_.maxFrameSize, 0));
}

bool ZephFrameRules::IsLengthAllowedFor(const char* name, size_t n, unsigned lengthField) const {
    static constexpr char kBulkLoadReply[] = "[LOADBULKB]";
    const bool bulkLoadReply = n == sizeof kBulkLoadReply - 1 && std::memcmp(name, kBulkLoadReply, n) == 0;
    const unsigned minimum =
        bulkLoadReply ? std::min(kBulkLoadReplyMinLength, limits_.minLengthField) : limits_.minLengthField;
    return lengthField >= minimum && lengthField <= limits_.maxLengthField &&
           FrameSize(n, lengthField) <= size_t(std::max(limits_.maxFrameSize, 0));
}
