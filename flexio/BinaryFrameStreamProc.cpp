#include "flexio/BinaryFrameStreamProc.h"

#include <algorithm>
#include <cstring>

size_t BinaryFrameStreamProc::Lex(const uint8_t* const begin, const uint8_t* const end, bool* rejected) {
    const uint8_t* p = begin;
    *rejected = false;
    while (p < end) {
        if (!open_) {
            // Gather the run of plain bytes up to the next start byte.
            const void* start = std::memchr(p, startByte_, size_t(end - p));
            const uint8_t* stop = start != nullptr ? static_cast<const uint8_t*>(start) : end;
            AppendRaw(p, size_t(stop - p));
            p = stop;
            if (p == end) break;
            Open(*p++);
            open_ = true;
        } else if (candidateLength_ < bodyEnd_) {
            const size_t n = std::min<size_t>(size_t(end - p), bodyEnd_ - candidateLength_);
            std::memcpy(candidate_ + candidateLength_, p, n);
            candidateLength_ = uint16_t(candidateLength_ + n);
            p += n;
        } else {
            const uint8_t b = *p++;
            candidate_[candidateLength_++] = b;
            if (!Step(b)) {
                *rejected = true;
                break;
            }
        }
    }
    return size_t(p - begin);
}

void BinaryFrameStreamProc::Restart() {
    open_ = false;
    bodyEnd_ = 0;
    RestartFrame();
}
