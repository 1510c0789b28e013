#pragma once
// One framed message or run of raw bytes travelling through the I/O layer. Copied by value at
// every hand-over between threads; the heap copy posted to a window is owned by that window.

#include <cstdint>
#include <string>

#include "flexio/CQZTLockableObject.h"
#include "flexio/FlexIOTypes.h"
#include "message/CZephMessageBase.h"
#include "platform/MessagePayload.h"

class CQZTFlexIOPacket : public MessagePayload {
public:
    static constexpr int kCapacity = kMaxFrameSize;
    // Largest payload SetBlockFrame takes: 02 99 66, id, two length bytes, XOR and 03 around it.
    static constexpr unsigned kMaxBlockPayload = kCapacity - 8;

    CQZTFlexIOPacket() = default;
    // The copy has zero bytes behind its message and a reference count of 1.
    CQZTFlexIOPacket(const CQZTFlexIOPacket& other);
    CQZTFlexIOPacket& operator=(const CQZTFlexIOPacket& other);
    ~CQZTFlexIOPacket() override = default;

    // The error codes SetData returns, for its caller's error log.
    static constexpr int kErrorTooLong = 126;
    static constexpr int kErrorBadSource = 127;

    // The name the packet is dispatched under (by type: "[NAME]", "$GPGGA", a block id in hex,
    // a KD7730 id in decimal, "00" for raw bytes); "" when its bytes or its type give none.
    std::string GetName() const;

    // Copies the bytes and sets length and type; more than kCapacity bytes keep the first
    // kCapacity as PACKET_RAW (returns kErrorTooLong); null bytes leave the packet empty (returns
    // kErrorBadSource). 0 otherwise.
    int SetData(const void* bytes, unsigned length, int type);
    // Writes a whole block frame around the payload; false (packet unchanged) when it is too long.
    bool SetBlockFrame(uint8_t id, const char* payload, unsigned payloadLength, int type);

    const char* GetData() const { return data_; }
    char* GetData() { return data_; }
    uint16_t GetLength() const { return length_; }
    void SetLength(int length) { length_ = uint16_t(length); }
    int GetType() const { return type_; }
    void SetType(int type) { type_ = type; }
    int GetSourceId() const { return sourceId_; }
    void SetSourceId(int id) { sourceId_ = id; }

    // Lowers the reference count; a heap packet deletes itself when it falls below 1. Returns the
    // new count (0 when the packet is gone).
    int16_t Release();

    // Heap packets come from a small free list: every packet posted to a window is allocated on
    // the worker thread and freed on the UI thread, which the general heap handles slowly.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size) noexcept;

private:
    char data_[kCapacity];
    uint16_t length_ = 0;
    int type_ = PACKET_RAW;
    CQZTCriticalSection lock_;
    int sourceId_ = 0;
    int16_t refCount_ = 1;
};
