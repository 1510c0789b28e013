#pragma once
// "[ECHODGPSB]": an echo of the differential correction data the receiver receives. The first
// payload byte names the correction format (0x10 "QZT5B", 0x40 "RTCM", 0x50 "QZT5E", 0x60 "CMR",
// 0x70 "RTCM3.0", 0x90 "QZT5C", 0xB0 "QZT5D"); some formats are also copied into a block of
// their own.

#include <cstddef>
#include <cstdint>

#include "message/ByteCodec.h"
#include "message/CZephMessageBase.h"

// The five header bytes b0-b4 of an RTCM 2 message, split into their fields.
struct EchoDgpsStationRecord {
    uint8_t firstByte = 0;    // b0
    uint8_t messageType = 0;  // b1 bits 2-7
    uint16_t stationId = 0;   // b1 bits 0-1, b2 (10 bits)
    uint16_t zCount = 0;      // b3, b4 bits 3-7 (13 bits)
    uint8_t sequence = 0;     // b4 bits 0-2
    uint8_t sequenceCopy = 0;
    uint8_t lastField = 0;  // b4 >> 3
};

// One entry of the QZT5E block; the last three fields only when the entry word's bit 6 is set.
struct EchoDgpsQzt5eEntry {
    uint16_t word = 0;
    UInt24 first;
    UInt24 second;
    uint16_t extWord = 0;
    uint8_t extByte = 0;
    UInt24 extValue;
};

class CZephECHODGPSB : public CZephMessageBase {
  public:
    static constexpr size_t kBodySize = 1024;
    static constexpr size_t kQzt5bSize = 984;
    static constexpr size_t kQzt5cSize = 21;
    static constexpr size_t kQzt5dSize = 38;
    static constexpr size_t kType20Size = 19;
    static constexpr size_t kType30Size = 28;
    static constexpr int kMaxQzt5eEntries = 54;

    CZephECHODGPSB();

    // Keeps the type byte and copies the echoed data after it into the body copy and, for the
    // formats that have one, into the type's block (cleared first). Copies never exceed the bytes
    // present or the area they go to. Returns false when the header cannot be read, when there is
    // no type byte, or when a declared length does not fit its area or the data is too short for
    // its own header; the area concerned is then left cleared.
    bool Decode(const char* frame, int length) override;
    virtual void Reserved2() {}

    uint8_t GetType() const { return type_; }
    // U32 at offset 4 of the QZT5B block.
    uint32_t GetQZT5BTime() const;
    // U32 at offset 30 of the QZT5D block.
    uint32_t GetQZT5DTime() const;
    // Bits 0-29 of the QZT5E time word.
    uint32_t GetQZT5ETimeMs() const { return qzt5eTimeWord_ & 0x3FFFFFFF; }
    // U32 at offset 2 of the type-0x20 block, shifted right by 2.
    uint32_t GetType20TimeMs() const;
    const EchoDgpsStationRecord* GetStationRecord() const { return &station_; }

    // The echoed data after the type byte, zero behind it (kBodySize bytes).
    const uint8_t* GetBody() const { return body_; }
    const uint8_t* GetQZT5BBlock() const { return qzt5b_; }
    const uint8_t* GetQZT5CBlock() const { return qzt5c_; }
    const uint8_t* GetQZT5DBlock() const { return qzt5d_; }
    const uint8_t* GetType20Block() const { return type20_; }
    const uint8_t* GetType30Block() const { return type30_; }
    uint16_t GetQZT5EHeaderWord() const { return qzt5eHeader_; }
    uint16_t GetQZT5EFlagsWord() const { return qzt5eFlags_; }
    // Entries held in the QZT5E block.
    int GetQZT5EEntryCount() const { return qzt5eCount_; }
    // Null for an index outside the entries held.
    const EchoDgpsQzt5eEntry* GetQZT5EEntry(int index) const;

  private:
    static bool CopyBlock(ByteCursor data, uint8_t* block, size_t capacity);
    bool DecodeQzt5e(ByteCursor data);
    bool DecodeStation(ByteCursor data);

    uint8_t type_ = 0;
    uint8_t body_[kBodySize] = {};
    uint8_t qzt5b_[kQzt5bSize] = {};
    uint8_t qzt5c_[kQzt5cSize] = {};
    uint8_t qzt5d_[kQzt5dSize] = {};
    uint16_t qzt5eHeader_ = 0;
    uint16_t qzt5eFlags_ = 0;
    uint32_t qzt5eTimeWord_ = 0;
    int qzt5eCount_ = 0;
    EchoDgpsQzt5eEntry qzt5eEntries_[kMaxQzt5eEntries] = {};
    uint8_t type20_[kType20Size] = {};
    uint8_t type30_[kType30Size] = {};
    EchoDgpsStationRecord station_;
};
