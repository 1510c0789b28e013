#include "flexio/CQZTFlexIOPacket.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "flexio/CQZTLock.h"
#include "message/TextHelpers.h"

namespace {

// Free blocks of packet size, kept up to a bound so a burst does not pin memory for good.
class PacketBlockPool {
public:
    static constexpr size_t kMaxKept = 4096;

    ~PacketBlockPool() {
        for (void* block : free_) ::operator delete(block);
    }
    void* Take(size_t size) {
        {
            std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                void* block = free_.back();
                free_.pop_back();
                return block;
            }
        }
        return ::operator new(size);
    }
    void Give(void* block) {
        {
            std::lock_guard lock(mutex_);
            if (free_.size() < kMaxKept) {
                free_.push_back(block);
                return;
            }
        }
        ::operator delete(block);
    }

private:
    std::mutex mutex_;
    std::vector<void*> free_;
};

PacketBlockPool& Pool() {
    static PacketBlockPool* pool = new PacketBlockPool;  // outlives packets freed during exit
    return *pool;
}

}  // namespace

void* CQZTFlexIOPacket::operator new(size_t size) {
    // A derived class of another size takes the general heap.
    return size == sizeof(CQZTFlexIOPacket) ? Pool().Take(size) : ::operator new(size);
}

void CQZTFlexIOPacket::operator delete(void* block, size_t size) noexcept {
    if (block == nullptr) return;
    if (size == sizeof(CQZTFlexIOPacket)) {
        Pool().Give(block);
    } else {
        ::operator delete(block);
    }
}

CQZTFlexIOPacket::CQZTFlexIOPacket(const CQZTFlexIOPacket& other) : MessagePayload() { *this = other; }

CQZTFlexIOPacket& CQZTFlexIOPacket::operator=(const CQZTFlexIOPacket& other) {
    if (this == &other) return *this;
    length_ = std::min<uint16_t>(other.length_, kCapacity);
    type_ = other.type_;
    sourceId_ = other.sourceId_;
    refCount_ = 1;
    std::memcpy(data_, other.data_, length_);
    std::memset(data_ + length_, 0, kCapacity - length_);
    return *this;
}

std::string CQZTFlexIOPacket::GetName() const {
    // Text rules look no further than the first zero byte.
    const size_t valid = std::min<size_t>(length_, kCapacity);
    const char* text = data_;
    const size_t textLength = strnlen(text, valid);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data_);

    switch (type_) {
        case PACKET_BLOCK:
            return valid > 3 ? FormatString("%02X", bytes[3]) : std::string();
        case PACKET_ZEPH: {
            if (textLength == 0 || text[0] != '[') return {};
            const char* close = static_cast<const char*>(std::memchr(text, ']', textLength));
            return close ? std::string(text, size_t(close - text) + 1) : std::string();
        }
        case PACKET_NMEA: {
            if (textLength == 0 || text[0] != '$') return {};
            const char* comma = static_cast<const char*>(std::memchr(text, ',', textLength));
            return comma ? std::string(text, size_t(comma - text)) : std::string();
        }
        case PACKET_KD7730:
            if (valid < 4 || bytes[0] != 0x66 || bytes[1] != 0x99) return {};
            return FormatString("%d", (bytes[2] << 8) | bytes[3]);
        case PACKET_RAW:
            return "00";
        default:
            return {};
    }
}

int CQZTFlexIOPacket::SetData(const void* bytes, unsigned length, int type) {
    CQZTLock lock(&lock_);
    if (bytes == nullptr && length > 0) {
        type_ = PACKET_RAW;
        length_ = 0;
        return kErrorBadSource;
    }
    int result = 0;
    if (length > unsigned(kCapacity)) {
        result = kErrorTooLong;
        length = kCapacity;
        type = PACKET_RAW;
    }
    if (length > 0) std::memcpy(data_, bytes, length);
    type_ = type;
    length_ = uint16_t(length);
    return result;
}

bool CQZTFlexIOPacket::SetBlockFrame(uint8_t id, const char* payload, unsigned payloadLength, int type) {
    if (payloadLength > kMaxBlockPayload || (payload == nullptr && payloadLength > 0)) return false;
    CQZTLock lock(&lock_);
    const unsigned counted = payloadLength + 4;
    auto* out = reinterpret_cast<uint8_t*>(data_);
    out[0] = 0x02;
    out[1] = 0x99;
    out[2] = 0x66;
    out[3] = id;
    out[4] = uint8_t(counted);
    out[5] = uint8_t(counted >> 8);
    uint8_t check = id ^ out[4] ^ out[5];
    for (unsigned i = 0; i < payloadLength; ++i) {
        out[6 + i] = uint8_t(payload[i]);
        check ^= out[6 + i];
    }
    out[6 + payloadLength] = check;
    out[7 + payloadLength] = 0x03;
    length_ = uint16_t(payloadLength + 8);
    type_ = type;
    return true;
}

int16_t CQZTFlexIOPacket::Release() {
    int16_t count;
    {
        CQZTLock lock(&lock_);
        count = --refCount_;
    }
    if (count < 1) {
        delete this;
        return 0;
    }
    return count;
}
