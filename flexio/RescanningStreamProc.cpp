#include "flexio/RescanningStreamProc.h"

#include <algorithm>
#include <cstring>

#include "flexio/CQZTLock.h"

int RescanningStreamProc::Feed(const char* bytes, int count) {
    if (bytes == nullptr || count <= 0) return 0;
    CQZTLock lock(&lock_);
    const size_t finishedBefore = finished_.size();
    const auto* in = reinterpret_cast<const uint8_t*>(bytes);
    LexAll(in, in + count);
    EmitRaw();
    return finished_.size() > finishedBefore ? FLEXIO_PACKETS_READY : 0;
}

void RescanningStreamProc::Clear() {
    CQZTLock lock(&lock_);
    finished_.clear();
    candidateLength_ = rawLength_ = 0;
    replayStart_ = replayEnd_ = 0;
    Restart();
}

void RescanningStreamProc::Flush() {
    CQZTLock lock(&lock_);
    // No byte will come to finish the open candidate: it is cut short.
    while (candidateLength_ > 0) {
        Reject();
        LexAll(nullptr, nullptr);
    }
    EmitRaw();
}

void RescanningStreamProc::LexAll(const uint8_t* in, const uint8_t* end) {
    bool rejected = false;
    for (;;) {
        if (replayStart_ < replayEnd_) {
            replayStart_ =
                uint16_t(replayStart_ + Lex(replay_ + replayStart_, replay_ + replayEnd_, &rejected));
        } else if (in < end) {
            in += Lex(in, end, &rejected);
        } else {
            return;
        }
        if (rejected) Reject();
    }
}

void RescanningStreamProc::Open(uint8_t start) {
    candidate_[0] = start;
    candidateLength_ = 1;
}

void RescanningStreamProc::Accept(int type, int length) {
    EmitRaw();
    Emit(candidate_, length, type);
    candidateLength_ = 0;
    Restart();
}

void RescanningStreamProc::Reject() {
    AppendRaw(candidate_, 1);
    // The candidate's bytes after the first were taken from the replay behind the candidate's
    // start, or from new input once the replay had run out, so with what is left to replay they
    // never need more room than the replay buffer has.
    const size_t again = size_t(candidateLength_ - 1);
    const size_t left = size_t(replayEnd_ - replayStart_);
    std::memmove(replay_ + again, replay_ + replayStart_, left);
    std::memcpy(replay_, candidate_ + 1, again);
    replayStart_ = 0;
    replayEnd_ = uint16_t(again + left);
    candidateLength_ = 0;
    Restart();
}

void RescanningStreamProc::AppendRaw(const uint8_t* bytes, size_t length) {
    while (length > 0) {
        if (rawLength_ == kBufferSize) EmitRaw();
        const size_t n = std::min(length, size_t(kBufferSize - rawLength_));
        std::memcpy(raw_ + rawLength_, bytes, n);
        rawLength_ = uint16_t(rawLength_ + n);
        bytes += n;
        length -= n;
    }
}

void RescanningStreamProc::EmitRaw() {
    Emit(raw_, rawLength_, PACKET_RAW);
    rawLength_ = 0;
}

void RescanningStreamProc::Emit(const uint8_t* bytes, int length, int type) {
    if (length <= 0) return;
    // Built in place: the list node is the only allocation per packet.
    CQZTFlexIOPacket& packet = finished_.emplace_back();
    packet.SetSourceId(sourceId_);
    packet.SetData(bytes, unsigned(length), type);
}
