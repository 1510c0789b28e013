/*
 * Simulates the receiver's bulk table store. Install routes LOADBULKB arguments to Receive, which
 * checks the frame's length and CRC-16 trailer and then acts by step. Setup fixes the type, frame
 * count and size and clears the buffer. Data frames must arrive in order and are appended.
 * Data_End verifies everything with a CRC-32 check value before copying the buffer to stored_.
 * Answer applies drops, and mutex_ guards each public entry.
 */
#include "tests/sim/SimBulkStore.h"

#include <cstdio>

#include "message/ByteCodec.h"
#include "message/Crc.h"
#include "tests/sim/SimulatedReceiverProtocol.h"

namespace {

constexpr uint8_t kAck = 0x10;
constexpr uint8_t kNak = 0x20;
enum : uint8_t { kBulkSetup = 1, kBulkData = 2, kBulkDataEnd = 3 };
// These are the error codes sent as a NAK's first field; an unknown step uses 7.
enum : uint8_t {
    kInvalidDataId = 1,
    kSizeMismatch = 2,
    kOutOfSequence = 4,
    kFrameNumberError = 5,
    kCrcFailed = 6
};
// A type 1 table starts with four 8-byte doubles and two 4-byte integers.
constexpr size_t kUserHeaderBytes = 40;

std::vector<uint8_t> U32Field(uint32_t value) {
    std::vector<uint8_t> field(4);
    WriteU32LE(field.data(), value);
    return field;
}

}  // namespace

void SimBulkStore::Install(SimulatedReceiverProtocol& protocol, const std::shared_ptr<SimBulkStore>& store) {
    protocol.Handle("LOADBULKB", [store](SimReceiverState&, const SimCommand& command) {
        return store->Receive(command.arguments);
    });
}

std::string SimBulkStore::ReplyFrame(uint8_t kind, uint8_t step, uint8_t tableType,
                                     const std::vector<uint8_t>& fields) {
    // Five header bytes (length over the whole body, kind, step, type), then the fields; a Data
    // acknowledgement is 9 bytes.
    std::vector<uint8_t> body(5 + fields.size());
    ByteWriter writer(body.data(), body.size());
    writer.U16(uint32_t(body.size())).U8(kind).U8(step).U8(tableType);
    if (!fields.empty()) writer.Bytes(fields.data(), fields.size());
    char trailer[8];
    std::snprintf(trailer, sizeof trailer, "*%04x\r\n", unsigned(CalcCrc16(body.data(), body.size())));
    return "[LOADBULKB]" + std::string(body.begin(), body.end()) + trailer;
}

void SimBulkStore::Refuse(uint8_t step, uint8_t errorType) {
    std::lock_guard lock(mutex_);
    refusals_[step] = errorType;
}

void SimBulkStore::DropReplies(uint8_t step, int times) {
    std::lock_guard lock(mutex_);
    drops_[step] += times;
}

void SimBulkStore::RepeatAck(uint32_t frameNumber) {
    std::lock_guard lock(mutex_);
    repeatAck_ = frameNumber;
}

std::string SimBulkStore::Answer(uint8_t step, std::string reply) {
    if (drops_[step] > 0) {
        --drops_[step];
        return {};
    }
    return reply;
}

std::string SimBulkStore::Ack(uint8_t step, const std::vector<uint8_t>& fields) {
    return Answer(step, ReplyFrame(kAck, step, type_, fields));
}

std::string SimBulkStore::Nak(uint8_t step, uint8_t errorType) {
    std::vector<uint8_t> fields{errorType};
    // Only an invalid-ID refusal of Data or Data_End adds the last stored frame number.
    if (errorType == kInvalidDataId && step != kBulkSetup) {
        const std::vector<uint8_t> last = U32Field(lastFrame_);
        fields.insert(fields.end(), last.begin(), last.end());
    }
    return Answer(step, ReplyFrame(kNak, step, type_, fields));
}

uint32_t SimBulkStore::CheckValue() const {
    // The check value runs over the values most significant byte first: the user map's header
    // doubles and integers, then every 16-bit height.
    std::vector<uint8_t> bigEndian;
    bigEndian.reserve(loading_.size());
    size_t at = 0;
    // Copies size bytes in reverse, turning each little-endian value big-endian; for example,
    // height bytes 0x34 0x12 become 0x12 0x34.
    auto take = [&](size_t size) {
        for (size_t i = size; i > 0; --i) bigEndian.push_back(loading_[at + i - 1]);
        at += size;
    };
    // The header is reordered only for type 1 when all 40 bytes are present. An odd trailing byte
    // never enters the check.
    if (type_ == 1 && loading_.size() >= kUserHeaderBytes) {
        for (int i = 0; i < 4; ++i) take(8);
        for (int i = 0; i < 2; ++i) take(4);
    }
    while (at + 2 <= loading_.size()) take(2);
    return UpdateCrc32(0xFFFFFFFF, bigEndian.data(), bigEndian.size());
}

std::string SimBulkStore::Receive(const std::string& arguments) {
    std::lock_guard lock(mutex_);
    ByteCursor cursor(arguments.data(), arguments.size());
    const uint16_t length = cursor.U16();
    // A bad frame gets no reply and is not counted.
    if (!cursor.Ok() || length < 4 || arguments.size() < size_t(length) + 5 || arguments[length] != '*' ||
        ParseHex4(arguments.data() + length + 1) != CalcCrc16(arguments.data(), length))
        return {};
    const uint8_t step = cursor.U8();
    const uint8_t type = cursor.U8();
    // Counted before refusals and type checks, so refused and resent frames count too.
    ++received_[step];
    // Only Setup sets the type, so a new type starts with Setup and later steps must match it.
    if (step == kBulkSetup) type_ = type;
    // A configured refusal takes precedence over every check, even for Setup.
    if (const auto refusal = refusals_.find(step); refusal != refusals_.end()) {
        const uint8_t errorType = refusal->second;
        refusals_.erase(refusal);
        return Nak(step, errorType);
    }
    if (type != type_) return Nak(step, kInvalidDataId);
    switch (step) {
        case kBulkSetup:
            frames_ = cursor.U16();
            total_ = cursor.U32();
            lastFrame_ = 0;
            loading_.clear();
            return Ack(kBulkSetup);
        case kBulkData: {
            // Length, step, type and frame number take 6 bytes; the rest of the length is table
            // data.
            const uint32_t frame = cursor.U16();
            const size_t size = size_t(length) - 6;
            if (!cursor.Ok()) return Nak(kBulkData, kSizeMismatch);
            // The frame just stored is acknowledged again without being appended. Frame 0 never
            // counts as a repeat, because numbering starts at 1.
            if (frame == lastFrame_ && frame > 0) return Ack(kBulkData, U32Field(frame));
            // Frames must run 1, 2, ... up to frames_, with none skipped.
            if (frame != lastFrame_ + 1 || frame > frames_) return Nak(kBulkData, kFrameNumberError);
            if (loading_.size() + size > total_) return Nak(kBulkData, kSizeMismatch);
            loading_.insert(loading_.end(), cursor.Position(), cursor.Position() + size);
            lastFrame_ = frame;
            std::string reply = Ack(kBulkData, U32Field(frame));
            // This extra acknowledgement bypasses drops, so it is sent even if the first one was
            // dropped.
            if (frame == repeatAck_) {
                repeatAck_ = 0;
                reply += ReplyFrame(kAck, kBulkData, type_, U32Field(frame));
            }
            return reply;
        }
        case kBulkDataEnd: {
            const uint32_t check = cursor.U32();
            // If any check fails, the earlier stored_ remains.
            if (lastFrame_ != frames_) return Nak(kBulkDataEnd, kOutOfSequence);
            if (loading_.size() != total_) return Nak(kBulkDataEnd, kSizeMismatch);
            if (!cursor.Ok() || check != CheckValue()) return Nak(kBulkDataEnd, kCrcFailed);
            stored_ = loading_;
            storedType_ = type_;
            return Ack(kBulkDataEnd);
        }
        default:
            return Answer(step, ReplyFrame(kNak, step, type_, {7}));
    }
}

std::vector<uint8_t> SimBulkStore::Stored() const {
    std::lock_guard lock(mutex_);
    return stored_;
}

int SimBulkStore::StoredType() const {
    std::lock_guard lock(mutex_);
    return storedType_;
}

int SimBulkStore::Received(uint8_t step) const {
    std::lock_guard lock(mutex_);
    const auto it = received_.find(step);
    return it == received_.end() ? 0 : it->second;
}
