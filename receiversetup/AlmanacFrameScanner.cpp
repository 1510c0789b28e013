/*
 * Finds a frame with a state machine. kSeek waits for '[', kName checks each byte against the
 * name, two length bytes give the length low byte first, and kBody collects the rest before the
 * trailer and CRC are checked. Bytes pass through a replay queue: Push appends, Replay feeds the
 * queue into Step, and Refuse puts the candidate's bytes after its '[' back at the front. Once
 * kDone is reached the frame is kept and the queue emptied.
 */
#include "receiversetup/AlmanacFrameScanner.h"

#include "message/Crc.h"
#include "message/ZephFrameRules.h"

namespace {
constexpr size_t kCrcDigits = 4;
}

bool AlmanacFrameScanner::Push(char byte) {
    // After a frame is found, further input is dropped rather than queued.
    if (state_ == State::kDone) return false;
    replay_.push_back(byte);
    return Replay();
}

bool AlmanacFrameScanner::Finish() {
    // Each refusal drops the candidate's '[', so this ends.
    while (state_ != State::kSeek && state_ != State::kDone) {
        Refuse();
        Replay();
    }
    return state_ == State::kDone;
}

bool AlmanacFrameScanner::Replay() {
    while (!replay_.empty() && state_ != State::kDone) {
        const char next = replay_.front();
        replay_.pop_front();
        Step(next);
    }
    if (state_ == State::kDone) replay_.clear();
    return state_ == State::kDone;
}

void AlmanacFrameScanner::Step(char byte) {
    switch (state_) {
        case State::kSeek:
            if (byte == '[') {
                frame_.assign(1, byte);
                state_ = State::kName;
            }
            return;
        case State::kName:
            frame_ += byte;
            // Every byte must go on spelling the name; anything else is another name.
            if (frame_.back() != kName[frame_.size() - 1]) {
                // For example, "[[ALM1B]" is refused at its second byte, and the replayed '['
                // starts a new candidate.
                Refuse();
            } else if (frame_.size() == kNameSize) {
                state_ = State::kLengthLow;
            }
            return;
        case State::kLengthLow:
            frame_ += byte;
            state_ = State::kLengthHigh;
            return;
        case State::kLengthHigh: {
            frame_ += byte;
            // Bytes 0x2C 0x01 give a length of 300 and a frameSize_ of 7 + 300 + 1 + 4 = 312. The
            // 1 is the trailer mark before the CRC digits.
            const size_t length = uint8_t(frame_[kNameSize]) | (size_t(uint8_t(frame_[kNameSize + 1])) << 8);
            frameSize_ = kNameSize + length + 1 + kCrcDigits;
            // The length is checked before any body byte is stored. With CR LF added, a length of
            // 1010 is the largest that fits: 7 + 1010 + 1 + 4 + 2 = 1024.
            if (length < size_t(kFrameHeaderSize) || frameSize_ + 2 > kBufferSize) {
                ++oversizeRefusals_;
                Refuse();
                return;
            }
            state_ = State::kBody;
            return;
        }
        case State::kBody:
            frame_ += byte;
            if (frame_.size() < frameSize_) return;
            if (!TrailerMatches()) {
                ++checksumRefusals_;
                Refuse();
                return;
            }
            frame_ += "\r\n";
            state_ = State::kDone;
            return;
        case State::kDone:
            return;
    }
}

void AlmanacFrameScanner::Refuse() {
    // Inserting at the front keeps the refused bytes ahead of any bytes still waiting, so input
    // order is kept. Dropping the '[' guarantees progress.
    replay_.insert(replay_.begin(), frame_.begin() + 1, frame_.end());
    frame_.clear();
    state_ = State::kSeek;
}

bool AlmanacFrameScanner::TrailerMatches() const {
    // The mark sits five bytes before the end, and the CRC-16 covers the length bytes and body up
    // to that mark. A negative result from ParseHex4 is refused.
    const size_t star = frameSize_ - 1 - kCrcDigits;
    if (frame_[star] != ZephFrameRules::kTrailerStart) return false;
    const int crc = ParseHex4(frame_.data() + star + 1);
    return crc >= 0 && uint16_t(crc) == CalcCrc16(frame_.data() + kNameSize, star - kNameSize);
}
