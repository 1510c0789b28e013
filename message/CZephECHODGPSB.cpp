#include "message/CZephECHODGPSB.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Skipped byte and length word in front of a block's data.
constexpr size_t kBlockPrefixSize = 3;
// Skipped byte, length word, header word, flags word and time word.
constexpr size_t kQzt5eHeaderSize = 11;
constexpr size_t kStationHeaderSize = 5;

uint32_t U32At(const uint8_t* block, size_t offset) {
    const uint8_t* p = block + offset;
    return ReadU32LE(&p);
}

}  // namespace

CZephECHODGPSB::CZephECHODGPSB() : CZephMessageBase("[ECHODGPSB]") {}

uint32_t CZephECHODGPSB::GetQZT5BTime() const { return U32At(qzt5b_, 4); }
uint32_t CZephECHODGPSB::GetQZT5DTime() const { return U32At(qzt5d_, 30); }
uint32_t CZephECHODGPSB::GetType20TimeMs() const { return U32At(type20_, 2) >> 2; }

const EchoDgpsQzt5eEntry* CZephECHODGPSB::GetQZT5EEntry(int index) const {
    if (index < 0 || index >= qzt5eCount_) return nullptr;
    return &qzt5eEntries_[index];
}

bool CZephECHODGPSB::Decode(const char* frame, int length) {
    try {
        CZephMessageBase::Decode(frame, length);
        ByteCursor payload = ParseHeader(frame, length, GetFrameName());
        if (!payload.Ok()) return false;

        std::memset(body_, 0, sizeof body_);
        if (GetLength() < kFrameHeaderSize + 1 || !payload.Need(1)) return false;
        type_ = payload.U8();

        // The payload after the type byte as declared by L; the cursor holds only what is present.
        const size_t declared = GetLength() - kFrameHeaderSize - 1;
        const ByteCursor data = payload;
        bool ok = declared <= kBodySize;
        if (ok) payload.Bytes(body_, std::min(declared, payload.Remaining()));

        switch (type_) {
            case 0x10:
                return CopyBlock(data, qzt5b_, sizeof qzt5b_) && ok;
            case 0x20:
                return CopyBlock(data, type20_, sizeof type20_) && ok;
            case 0x30:
                return CopyBlock(data, type30_, sizeof type30_) && ok;
            case 0x90:
                return CopyBlock(data, qzt5c_, sizeof qzt5c_) && ok;
            case 0xB0:
                return CopyBlock(data, qzt5d_, sizeof qzt5d_) && ok;
            case 0x50:
                return DecodeQzt5e(data) && ok;
            case 0x40:
                return DecodeStation(data) && ok;
            default:
                return ok;
        }
    } catch (...) {
        return false;
    }
}

// U8 (skipped), U16 n, then n - 3 bytes of block data.
bool CZephECHODGPSB::CopyBlock(ByteCursor data, uint8_t* block, size_t capacity) {
    std::memset(block, 0, capacity);
    if (!data.Need(kBlockPrefixSize)) return false;
    data.Skip(1);
    const uint16_t n = data.U16();
    if (n < kBlockPrefixSize || size_t(n) - kBlockPrefixSize > capacity) return false;
    const size_t count = std::min(size_t(n) - kBlockPrefixSize, data.Remaining());
    return data.Bytes(block, count);
}

bool CZephECHODGPSB::DecodeQzt5e(ByteCursor data) {
    qzt5eHeader_ = 0;
    qzt5eFlags_ = 0;
    qzt5eTimeWord_ = 0;
    qzt5eCount_ = 0;
    std::fill(std::begin(qzt5eEntries_), std::end(qzt5eEntries_), EchoDgpsQzt5eEntry{});
    if (!data.Need(kQzt5eHeaderSize)) return false;
    data.Skip(1);
    data.U16();  // length word; the header word's count says how many entries follow
    const uint16_t header = data.U16();
    const uint16_t flags = data.U16();
    const uint32_t timeWord = data.U32();
    const int declared = header >> 10;
    if (declared > kMaxQzt5eEntries) return false;

    qzt5eHeader_ = header;
    qzt5eFlags_ = flags;
    qzt5eTimeWord_ = timeWord;
    // Only whole entries that are present are kept.
    for (int i = 0; i < declared; ++i) {
        ByteCursor entryData = data;
        EchoDgpsQzt5eEntry entry;
        entry.word = entryData.U16();
        entry.first = entryData.U24();
        entry.second = entryData.U24();
        if (entry.word & 0x40) {
            entry.extWord = entryData.U16();
            entry.extByte = entryData.U8();
            entry.extValue = entryData.U24();
        }
        if (!entryData.Ok()) break;
        qzt5eEntries_[i] = entry;
        qzt5eCount_ = i + 1;
        data = entryData;
    }
    return true;
}

bool CZephECHODGPSB::DecodeStation(ByteCursor data) {
    station_ = EchoDgpsStationRecord{};
    uint8_t b[kStationHeaderSize];
    if (!data.Bytes(b, sizeof b)) return false;
    station_.firstByte = b[0];
    station_.messageType = b[1] >> 2;
    station_.stationId = uint16_t((b[1] & 0x03) * 256 + b[2]);
    station_.zCount = uint16_t(b[3] * 32 + (b[4] >> 3));
    station_.sequence = b[4] & 0x07;
    station_.sequenceCopy = b[4] & 0x07;
    station_.lastField = b[4] >> 3;
    return true;
}
