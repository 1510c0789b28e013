#include "logtools/rinex/GlassbrookBlockLog.h"
#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexReporter.h"
#include "message/StreamLock.h"

namespace {

constexpr uint8_t kSync0 = 0x02;
constexpr uint8_t kSync1 = 0x99;
constexpr uint8_t kSync2 = 0x66;
// Id, two length bytes, the smallest payload and the check byte.
constexpr int kMinBlockLength = 7;
constexpr int64_t kProgressStep = 100000;

enum class BlockState { kSync0, kSync1, kSync2, kId, kLength, kBody };

}  // namespace

GlassbrookBlockReader::GlassbrookBlockReader(RinexReporter* reporter, const RinexControl* control)
    : reporter_(reporter), control_(control) {}

int GlassbrookBlockReader::ReadGlassbrookBlock(FILE* log, uint8_t* block) {
    if (log == nullptr) return kGlassbrookEndOfFile;
    BlockState state = BlockState::kSync0;
    int position = 0;
    int length = 0;
    uint8_t check = 0;
    StreamLock lock(log);
    for (;;) {
        if (control_ != nullptr) control_->CheckPoint();
        const int c = getc_unlocked(log);
        if (c == EOF) return kGlassbrookEndOfFile;
        ++bytesRead_;
        if (reporter_ != nullptr && bytesRead_ % kProgressStep == 0) reporter_->Progress(bytesRead_, 0);

        const uint8_t byte = uint8_t(c);
        switch (state) {
            case BlockState::kSync0:
                if (byte == kSync0) state = BlockState::kSync1;
                break;
            case BlockState::kSync1:
                state = byte == kSync1 ? BlockState::kSync2 : BlockState::kSync0;
                break;
            case BlockState::kSync2:
                state = byte == kSync2 ? BlockState::kId : BlockState::kSync0;
                break;
            case BlockState::kId:
                block[0] = byte;
                check = byte;
                position = 1;
                state = BlockState::kLength;
                break;
            case BlockState::kLength:
                block[position++] = byte;
                if (position == 2) {
                    check ^= byte;
                    break;
                }
                length = block[1] | (byte << 8);
                if (length < kMinBlockLength || length > kGlassbrookBlockSize) {
                    state = BlockState::kSync0;
                    break;
                }
                check ^= byte;
                state = BlockState::kBody;
                break;
            case BlockState::kBody:
                block[position++] = byte;
                check ^= byte;
                if (position == length) return check == 0 ? kGlassbrookGoodBlock : kGlassbrookBadCheck;
                break;
        }
    }
}

uint8_t GlassbrookBaseId(uint8_t id) {
    switch (id) {
        case 0xC1:
        case 0xC3:
        case 0xC5:
            return uint8_t(id & ~0x40);
        default:
            return id;
    }
}

int GlassbrookPayloadSize(const uint8_t* block) {
    const int length = block[1] | (block[2] << 8);
    // Id, two length bytes and the check byte around the payload.
    return length - 4;
}
