#include "message/Rtcm3Framer.h"

#include "message/Crc24q.h"

namespace {

constexpr uint8_t kPreamble = 0xD3;

}  // namespace

void Rtcm3Framer::Reset() {
    pending_.clear();
    ++generation_;
}

void Rtcm3Framer::Feed(std::string_view bytes, const FrameHandler& onFrame) {
    pending_.append(bytes);
    const auto* data = reinterpret_cast<const uint8_t*>(pending_.data());
    size_t start = 0;
    while (start < pending_.size()) {
        if (data[start] != kPreamble) {
            ++start;
            ++skippedBytes_;
            continue;
        }
        if (pending_.size() - start < kHeaderBytes) break;
        // The 6 bits before the length are reserved and sent as 0; frames are taken whatever they
        // hold, since the CRC covers them and a later revision may give them a use.
        const size_t length = static_cast<size_t>(data[start + 1] & 0x03) << 8 | data[start + 2];
        const size_t total = kHeaderBytes + length + kCrcBytes;
        if (pending_.size() - start < total) break;
        const uint32_t sent = static_cast<uint32_t>(data[start + kHeaderBytes + length]) << 16 |
                              static_cast<uint32_t>(data[start + kHeaderBytes + length + 1]) << 8 |
                              data[start + kHeaderBytes + length + 2];
        // A message begins with its 12-bit number, so a payload of fewer than 2 bytes is no message.
        if (length < 2 || Crc24q::Compute(data + start, kHeaderBytes + length) != sent) {
            ++brokenFrames_;
            ++start;
            continue;
        }
        const int messageNumber = data[start + 3] << 4 | data[start + 4] >> 4;
        // The handler may not feed this framer again, so the view stays valid while it runs; it
        // may reset it, which ends this feed.
        const uint64_t generation = generation_;
        onFrame(std::string_view(pending_).substr(start, total), messageNumber);
        if (generation != generation_) return;
        start += total;
    }
    pending_.erase(0, start);
}
