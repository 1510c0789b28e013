#include "tests/sim/SimWebStore.h"

#include <cstdio>

#include "message/ByteCodec.h"
#include "message/Crc.h"
#include "tests/sim/SimulatedReceiverProtocol.h"

namespace {

enum : uint8_t {
    kWebPing = 1,
    kWebPingReply = 2,
    kWebSetup = 3,
    kWebData = 5,
    kWebCheckCrc = 7,
    kWebWrite = 9,
    kWebPingReplyWide = 11
};

}  // namespace

void SimWebStore::Install(SimulatedReceiverProtocol& protocol, const std::shared_ptr<SimWebStore>& store) {
    protocol.Handle("WEBLOADB", [store](SimReceiverState&, const SimCommand& command) {
        return store->Receive(command.arguments);
    });
}

void SimWebStore::SetWideCounts(bool wide) {
    std::lock_guard lock(mutex_);
    wideAnnounced_ = wide;
}

void SimWebStore::RefuseCrc(int times) {
    std::lock_guard lock(mutex_);
    crcRefusals_ = times;
}

void SimWebStore::DropReplies(uint8_t function, int times) {
    std::lock_guard lock(mutex_);
    drops_[function] += times;
}

std::string SimWebStore::Reply(uint8_t function, bool ok, const std::string& text) {
    if (drops_[function] > 0) {
        --drops_[function];
        return {};
    }
    std::vector<uint8_t> body(2 + 2 + (wide_ ? 4 : 2) + 4 + text.size() + 1);
    ByteWriter writer(body.data(), body.size());
    writer.U16(uint32_t(body.size())).U8(function).U8(ok ? 1 : 0);
    if (wide_)
        writer.U32(0);
    else
        writer.U16(0);
    writer.U32(0).Bytes(text.c_str(), text.size() + 1);
    char trailer[8];
    std::snprintf(trailer, sizeof trailer, "*%04x\r\n", unsigned(CalcCrc16(body.data(), body.size())));
    return "[WEBLOADB]" + std::string(body.begin(), body.end()) + trailer;
}

std::string SimWebStore::Receive(const std::string& arguments) {
    std::lock_guard lock(mutex_);
    ByteCursor cursor(arguments.data(), arguments.size());
    const uint16_t length = cursor.U16();
    if (!cursor.Ok() || arguments.size() < size_t(length) + 5 || arguments[length] != '*' ||
        ParseHex4(arguments.data() + length + 1) != CalcCrc16(arguments.data(), length))
        return {};
    const uint8_t function = cursor.U8();
    cursor.U8();
    const uint32_t count = wide_ ? cursor.U32() : cursor.U16();
    cursor.U32();
    if (!cursor.Ok() || cursor.Remaining() < 5) return {};
    const std::string data(reinterpret_cast<const char*>(cursor.Position()), cursor.Remaining() - 5);
    switch (function) {
        case kWebPing:
            // The answer's own count already has the announced width.
            wide_ = wideAnnounced_;
            name_.clear();
            file_.clear();
            return Reply(wide_ ? kWebPingReplyWide : kWebPingReply, true);
        case kWebSetup:
            ++setups_;
            name_ = data.substr(0, data.find('\0'));
            size_ = count;
            file_.clear();
            return Reply(kWebSetup + 1, !name_.empty());
        case kWebData:
            chunks_.push_back(count);
            if (count != data.size()) return Reply(kWebData + 1, false, "Bad count");
            file_ += data;
            return Reply(kWebData + 1, true);
        case kWebCheckCrc: {
            ByteCursor crc(data.data(), data.size());
            const uint16_t expected = crc.U16();
            const bool match =
                crc.Ok() && file_.size() == size_ && CalcCrc16(file_.data(), file_.size()) == expected;
            if (crcRefusals_ > 0 || !match) {
                if (crcRefusals_ > 0) --crcRefusals_;
                return Reply(kWebCheckCrc + 1, false, "CRC mismatch");
            }
            checked_[name_] = file_;
            return Reply(kWebCheckCrc + 1, true);
        }
        case kWebWrite:
            for (const auto& [name, bytes] : checked_) drive_[name] = bytes;
            checked_.clear();
            return Reply(kWebWrite + 1, true);
        default:
            return {};
    }
}

std::map<std::string, std::string> SimWebStore::Drive() const {
    std::lock_guard lock(mutex_);
    return drive_;
}

std::vector<uint32_t> SimWebStore::ChunkSizes() const {
    std::lock_guard lock(mutex_);
    return chunks_;
}

int SimWebStore::Setups() const {
    std::lock_guard lock(mutex_);
    return setups_;
}
