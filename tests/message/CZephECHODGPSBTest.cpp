/*
 * Exercises CZephECHODGPSB, which decodes an echoed correction message whose first payload byte
 * selects how the rest is read. Type 0x40 fills a station record from five header bytes. Types
 * 0x10, 0x20, 0x30, 0x90 and 0xB0 copy length-prefixed data into fixed-size blocks, and 0x50
 * parses a list of QZT5E entries; the types tested also copy what follows the type byte into a
 * body buffer. The tests check field values, capacity and length boundaries, which state a refused
 * decode clears or keeps, and that damaged copies of each fixture stay in bounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "message/CZephECHODGPSB.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"

namespace {

// Only week 2200 and time of week 1000 are set in the header. The 11-character name plus 9 header
// bytes put the type byte at offset 20.
std::string Echo(const std::string& payload) {
    return BuildFrame("[ECHODGPSB]", FrameHeader{2200, 1000}, payload);
}

bool Decode(CZephECHODGPSB& m, const std::string& frame) { return m.Decode(frame.data(), int(frame.size())); }

// Distinct non-zero bytes so a shifted or short copy shows.
std::string Pattern(size_t n, uint8_t seed = 1) {
    std::string s(n, '\0');
    // Values step by 7 per index with the low bit forced on, so no byte is zero and neighbouring
    // bytes differ; copied data can never pass an AllZero check.
    for (size_t i = 0; i < n; ++i) s[i] = char(uint8_t(seed + i * 7) | 0x01);
    return s;
}

// Type byte, skipped byte, length word n, then data.
std::string BlockPayload(uint8_t type, uint16_t n, const std::string& data) {
    // In every accepted case below, n is 3 more than the data size, so n = 3 means no data. The
    // 0xEE byte lands at body offset 0 and the data at body offset 3.
    PayloadBuilder b;
    b.U8(type).U8(0xEE).U16(n).Bytes(data);
    return b.Build();
}

std::string Bytes(const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

bool AllZero(const uint8_t* p, size_t n) {
    return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

// One row per block-carrying type: its capacity constant and a pointer to the getter of its block,
// so each test can loop over all five alike.
struct BlockCase {
    uint8_t type;
    size_t capacity;
    const uint8_t* (CZephECHODGPSB::*block)() const;
};

const BlockCase kBlockCases[] = {
    {0x10, CZephECHODGPSB::kQzt5bSize, &CZephECHODGPSB::GetQZT5BBlock},
    {0x20, CZephECHODGPSB::kType20Size, &CZephECHODGPSB::GetType20Block},
    {0x30, CZephECHODGPSB::kType30Size, &CZephECHODGPSB::GetType30Block},
    {0x90, CZephECHODGPSB::kQzt5cSize, &CZephECHODGPSB::GetQZT5CBlock},
    {0xB0, CZephECHODGPSB::kQzt5dSize, &CZephECHODGPSB::GetQZT5DBlock},
};

// Five raw bytes that follow type 0x40, and the station fields they should decode to.
struct StationCase {
    uint8_t b[5];
    uint8_t messageType;
    uint16_t stationId;
    uint16_t zCount;
    uint8_t sequence;
    uint8_t lastField;
};

TEST(CZephECHODGPSBTest, Rtcm2HeaderFillsStationRecord) {
    // The all-0xFF row gives each field its largest value: 63, 1023, 8191, 7 and 31. The other
    // rows set low values.
    const StationCase cases[] = {
        {{0x66, 0x0B, 0x2A, 0x10, 0x0D}, 2, 810, 513, 5, 1},
        {{0x66, 0xFF, 0xFF, 0xFF, 0xFF}, 63, 1023, 8191, 7, 31},
        {{0x00, 0x04, 0x01, 0x00, 0x08}, 1, 1, 1, 0, 1},
    };
    for (const StationCase& c : cases) {
        CZephECHODGPSB m;
        const std::string payload = "\x40" + std::string(reinterpret_cast<const char*>(c.b), 5);
        ASSERT_TRUE(Decode(m, Echo(payload)));
        const EchoDgpsStationRecord* r = m.GetStationRecord();
        EXPECT_EQ(m.GetType(), 0x40);
        EXPECT_EQ(r->firstByte, c.b[0]);
        EXPECT_EQ(r->messageType, c.messageType);
        EXPECT_EQ(r->stationId, c.stationId);
        EXPECT_EQ(r->zCount, c.zCount);
        EXPECT_EQ(r->sequence, c.sequence);
        // The sequence is stored twice, and both copies must agree.
        EXPECT_EQ(r->sequenceCopy, c.sequence);
        EXPECT_EQ(r->lastField, c.lastField);
        EXPECT_EQ(Bytes(m.GetBody(), 5), payload.substr(1));
    }
}

// Four header bytes after the type are one too few. The decode is refused, the station record is
// zeroed and the type is kept.
TEST(CZephECHODGPSBTest, ShortRtcm2HeaderClearsStationRecord) {
    CZephECHODGPSB m;
    ASSERT_TRUE(Decode(m, Echo(std::string("\x40\x66\x0B\x2A\x10\x0D", 6))));
    EXPECT_FALSE(Decode(m, Echo(std::string("\x40\x66\x0B\x2A\x10", 5))));
    EXPECT_EQ(m.GetType(), 0x40);
    EXPECT_EQ(m.GetStationRecord()->stationId, 0);
    EXPECT_EQ(m.GetStationRecord()->zCount, 0);
}

// A block filled to capacity (n = capacity + 3) is copied exactly. The body holds 0xEE, the length
// word and the data, with zeros after.
TEST(CZephECHODGPSBTest, BlocksTakeDataUpToTheirCapacity) {
    for (const BlockCase& c : kBlockCases) {
        SCOPED_TRACE(int(c.type));
        CZephECHODGPSB m;
        const std::string data = Pattern(c.capacity);
        ASSERT_TRUE(Decode(m, Echo(BlockPayload(c.type, uint16_t(c.capacity + 3), data))));
        EXPECT_EQ(m.GetType(), c.type);
        EXPECT_EQ(Bytes((m.*c.block)(), c.capacity), data);
        // The body copy holds everything after the type byte.
        EXPECT_EQ(m.GetBody()[0], 0xEE);
        EXPECT_EQ(Bytes(m.GetBody() + 3, c.capacity), data);
        EXPECT_TRUE(AllZero(m.GetBody() + 3 + c.capacity, CZephECHODGPSB::kBodySize - 3 - c.capacity));

        // One byte more than the block holds: refused, block cleared, type kept.
        EXPECT_FALSE(Decode(m, Echo(BlockPayload(c.type, uint16_t(c.capacity + 4), data + "X"))));
        EXPECT_EQ(m.GetType(), c.type);
        EXPECT_TRUE(AllZero((m.*c.block)(), c.capacity));
    }
}

// Each row starts from a full block, so a refused or short copy must clear what was there. n below
// 3 and oversized n are refused; n = 3 copies nothing and leaves the block zeroed; n = 4 copies
// one byte and zeroes the rest.
TEST(CZephECHODGPSBTest, BlockLengthWordBoundaries) {
    for (const BlockCase& c : kBlockCases) {
        SCOPED_TRACE(int(c.type));
        const std::string full = Pattern(c.capacity);
        struct Row {
            uint16_t n;
            bool ok;
        };
        const Row rows[] = {{0, false}, {2, false}, {3, true}, {4, true}, {1025, false}, {0xFFFF, false}};
        for (const Row& row : rows) {
            CZephECHODGPSB m;
            ASSERT_TRUE(Decode(m, Echo(BlockPayload(c.type, uint16_t(c.capacity + 3), full))));
            EXPECT_EQ(Decode(m, Echo(BlockPayload(c.type, row.n, full))), row.ok) << "n " << row.n;
            const uint8_t* block = (m.*c.block)();
            if (row.n == 4) {
                EXPECT_EQ(block[0], uint8_t(full[0]));
                EXPECT_TRUE(AllZero(block + 1, c.capacity - 1));
            } else {
                EXPECT_TRUE(AllZero(block, c.capacity)) << "n " << row.n;
            }
        }
    }
}

// n promises a whole QZT5C block but only five bytes follow. Those five are copied and the frame
// is accepted; the rest of the block is zero.
TEST(CZephECHODGPSBTest, DeclaredBlockLongerThanPayloadCopiesWhatIsPresent) {
    CZephECHODGPSB m;
    const std::string data = Pattern(5);
    ASSERT_TRUE(Decode(m, Echo(BlockPayload(0x90, CZephECHODGPSB::kQzt5cSize + 3, data))));
    EXPECT_EQ(Bytes(m.GetQZT5CBlock(), 5), data);
    EXPECT_TRUE(AllZero(m.GetQZT5CBlock() + 5, CZephECHODGPSB::kQzt5cSize - 5));
}

// Three payload bytes leave the length word incomplete, so the decode is refused and the previous
// block is cleared.
TEST(CZephECHODGPSBTest, MissingBlockPrefixRefusesAndClears) {
    CZephECHODGPSB m;
    ASSERT_TRUE(Decode(m, Echo(BlockPayload(0x10, 30, Pattern(27)))));
    EXPECT_FALSE(Decode(m, Echo(std::string("\x10\xEE\x1E", 3))));
    EXPECT_EQ(m.GetType(), 0x10);
    EXPECT_TRUE(AllZero(m.GetQZT5BBlock(), CZephECHODGPSB::kQzt5bSize));
}

// The times are little-endian U32 values: QZT5B at block offset 4, QZT5D at offset 30, and the
// Type 20 time at offset 2, shifted right by two bits.
TEST(CZephECHODGPSBTest, TimeGettersReadTheirBlocks) {
    CZephECHODGPSB m;
    std::string b5b = Pattern(CZephECHODGPSB::kQzt5bSize);
    b5b.replace(4, 4, std::string("\x78\x56\x34\x12", 4));
    ASSERT_TRUE(Decode(m, Echo(BlockPayload(0x10, uint16_t(b5b.size() + 3), b5b))));
    EXPECT_EQ(m.GetQZT5BTime(), 0x12345678u);

    std::string b5d = Pattern(CZephECHODGPSB::kQzt5dSize);
    b5d.replace(30, 4, std::string("\x01\x02\x03\x04", 4));
    ASSERT_TRUE(Decode(m, Echo(BlockPayload(0xB0, uint16_t(b5d.size() + 3), b5d))));
    EXPECT_EQ(m.GetQZT5DTime(), 0x04030201u);

    std::string b20 = Pattern(CZephECHODGPSB::kType20Size);
    b20.replace(2, 4, std::string("\x0F\x00\x00\x80", 4));
    ASSERT_TRUE(Decode(m, Echo(BlockPayload(0x20, uint16_t(b20.size() + 3), b20))));
    EXPECT_EQ(m.GetType20TimeMs(), 0x8000000Fu >> 2);
    // Blocks of other types stay as they were.
    EXPECT_EQ(m.GetQZT5BTime(), 0x12345678u);
}

// A type with no block, here 0x60, sets only the type and the body. The Type 30 block from the
// previous decode is left as it was.
TEST(CZephECHODGPSBTest, OtherTypesFillOnlyTypeAndBody) {
    CZephECHODGPSB m;
    const std::string b30 = Pattern(CZephECHODGPSB::kType30Size, 3);
    ASSERT_TRUE(Decode(m, Echo(BlockPayload(0x30, uint16_t(b30.size() + 3), b30))));
    const std::string cmr = Pattern(40, 9);
    ASSERT_TRUE(Decode(m, Echo("\x60" + cmr)));
    EXPECT_EQ(m.GetType(), 0x60);
    EXPECT_EQ(Bytes(m.GetBody(), cmr.size()), cmr);
    EXPECT_TRUE(AllZero(m.GetBody() + cmr.size(), CZephECHODGPSB::kBodySize - cmr.size()));
    EXPECT_EQ(Bytes(m.GetType30Block(), b30.size()), b30);
}

// kBodySize bytes after the type fit. One byte more is refused, which clears the body but keeps
// the new type. An empty payload is also refused, with L = 9 for the header alone.
TEST(CZephECHODGPSBTest, BodyCopyLengthBoundaries) {
    CZephECHODGPSB m;
    const std::string fits = Pattern(CZephECHODGPSB::kBodySize);
    ASSERT_TRUE(Decode(m, Echo("\x70" + fits)));
    EXPECT_EQ(Bytes(m.GetBody(), fits.size()), fits);

    EXPECT_FALSE(Decode(m, Echo("\x71" + fits + "Z")));
    EXPECT_EQ(m.GetType(), 0x71);
    EXPECT_TRUE(AllZero(m.GetBody(), CZephECHODGPSB::kBodySize));

    // No type byte at all.
    ASSERT_TRUE(Decode(m, Echo("\x70" + fits)));
    EXPECT_FALSE(Decode(m, Echo("")));
    EXPECT_TRUE(AllZero(m.GetBody(), CZephECHODGPSB::kBodySize));
    EXPECT_EQ(m.GetLength(), 9);
}

TEST(CZephECHODGPSBTest, BodyCopyStopsAtTheBytesPresent) {
    // L promises 20 payload bytes, the frame holds 12 (cut before '*').
    const std::string payload = "\x60" + Pattern(19);
    const std::string frame = Echo(payload);
    // 11 name bytes, 9 header bytes and 12 payload bytes: the type plus 11 body bytes. All 11 are
    // copied even though L claims 20.
    const std::string cut = frame.substr(0, 11 + 9 + 12);
    CZephECHODGPSB m;
    ASSERT_TRUE(Decode(m, cut));
    EXPECT_EQ(Bytes(m.GetBody(), 11), payload.substr(1, 11));
    EXPECT_TRUE(AllZero(m.GetBody() + 11, CZephECHODGPSB::kBodySize - 11));
}

// One QZT5E entry: a 16-bit word and two 24-bit values. An extension of 16, 8 and 24 bits follows
// only when bit 0x40 of the word is set.
struct Qzt5eEntryValues {
    uint16_t word;
    uint32_t first, second;
    uint16_t extWord;
    uint8_t extByte;
    uint32_t extValue;
};

// Layout: type 0x50, a zero byte, a zero word, the header word (entry count from bit 10 upward in
// these cases), the flags word and a 32-bit time, then the entries.
std::string Qzt5ePayload(uint16_t header, uint16_t flags, uint32_t time,
                         const std::vector<Qzt5eEntryValues>& entries) {
    PayloadBuilder b;
    b.U8(0x50).U8(0).U16(0).U16(header).U16(flags).U32(time);
    for (const Qzt5eEntryValues& e : entries) {
        b.U16(e.word).U24(e.first).U24(e.second);
        if (e.word & 0x40) b.U16(e.extWord).U8(e.extByte).U24(e.extValue);
    }
    return b.Build();
}

// The first entry carries the extension and the second does not, so the second's extension fields
// read 0. GetQZT5EEntry returns nullptr outside 0 to count-1, and time 0xC0001234 reads back as
// 0x1234 with its top bits dropped.
TEST(CZephECHODGPSBTest, Qzt5eEntriesWithAndWithoutExtension) {
    const std::vector<Qzt5eEntryValues> entries = {
        {0x0041, 0xABCDEF, 0x123456, 0xBEEF, 0x7A, 0xFEDCBA},
        {0x0002, 0x000001, 0xFFFFFF, 0, 0, 0},
    };
    CZephECHODGPSB m;
    ASSERT_TRUE(Decode(m, Echo(Qzt5ePayload(uint16_t(2 << 10 | 0x3FF), 0x5A5A, 0xC0001234, entries))));
    EXPECT_EQ(m.GetType(), 0x50);
    EXPECT_EQ(m.GetQZT5ETimeMs(), 0x1234u);
    EXPECT_EQ(m.GetQZT5EHeaderWord(), 2 << 10 | 0x3FF);
    EXPECT_EQ(m.GetQZT5EFlagsWord(), 0x5A5A);
    ASSERT_EQ(m.GetQZT5EEntryCount(), 2);
    const EchoDgpsQzt5eEntry* e0 = m.GetQZT5EEntry(0);
    EXPECT_EQ(e0->word, 0x0041);
    EXPECT_EQ(e0->first.Value(), 0xABCDEFu);
    EXPECT_EQ(e0->second.Value(), 0x123456u);
    EXPECT_EQ(e0->extWord, 0xBEEF);
    EXPECT_EQ(e0->extByte, 0x7A);
    EXPECT_EQ(e0->extValue.Value(), 0xFEDCBAu);
    const EchoDgpsQzt5eEntry* e1 = m.GetQZT5EEntry(1);
    EXPECT_EQ(e1->first.Value(), 1u);
    EXPECT_EQ(e1->second.Value(), 0xFFFFFFu);
    EXPECT_EQ(e1->extWord, 0);
    EXPECT_EQ(e1->extValue.Value(), 0u);
    EXPECT_EQ(m.GetQZT5EEntry(2), nullptr);
    EXPECT_EQ(m.GetQZT5EEntry(-1), nullptr);
}

// 54 entries are the most accepted; 55 is refused and clears the count and time. An entry without
// extension is 8 bytes, so cutting 5 leaves 3 bytes of the third entry; only the two whole entries
// are kept.
TEST(CZephECHODGPSBTest, Qzt5eEntryCountBoundaries) {
    std::vector<Qzt5eEntryValues> entries(55, Qzt5eEntryValues{0x0001, 7, 8, 0, 0, 0});
    CZephECHODGPSB m;
    ASSERT_TRUE(Decode(m, Echo(Qzt5ePayload(uint16_t(54 << 10), 0, 100, entries))));
    EXPECT_EQ(m.GetQZT5EEntryCount(), 54);
    EXPECT_EQ(m.GetQZT5EEntry(53)->second.Value(), 8u);

    EXPECT_FALSE(Decode(m, Echo(Qzt5ePayload(uint16_t(55 << 10), 0, 100, entries))));
    EXPECT_EQ(m.GetType(), 0x50);
    EXPECT_EQ(m.GetQZT5EEntryCount(), 0);
    EXPECT_EQ(m.GetQZT5ETimeMs(), 0u);

    // Three declared, two and a half present: the whole ones are kept.
    entries.resize(3);
    std::string payload = Qzt5ePayload(uint16_t(3 << 10), 0, 100, entries);
    payload.resize(payload.size() - 5);
    ASSERT_TRUE(Decode(m, Echo(payload)));
    EXPECT_EQ(m.GetQZT5EEntryCount(), 2);
    EXPECT_EQ(m.GetQZT5ETimeMs(), 100u);

    // Header cut short.
    EXPECT_FALSE(Decode(m, Echo(payload.substr(0, 8))));
    EXPECT_EQ(m.GetQZT5EEntryCount(), 0);
}

// Fixtures cover the station record, a plain body, QZT5E with and without extension, and each
// block type with at most 40 data bytes.
TEST(CZephECHODGPSBTest, DamagedFramesStayInBounds) {
    std::vector<std::string> fixtures = {
        Echo(std::string("\x40\x66\x0B\x2A\x10\x0D", 6)),
        Echo("\x60" + Pattern(12)),
        Echo(Qzt5ePayload(uint16_t(2 << 10), 0, 5, {{0x0040, 1, 2, 3, 4, 5}, {0x0000, 6, 7, 0, 0, 0}})),
    };
    for (const BlockCase& c : kBlockCases) {
        const size_t n = std::min<size_t>(c.capacity, 40);
        fixtures.push_back(Echo(BlockPayload(c.type, uint16_t(n + 3), Pattern(n))));
    }
    for (const std::string& fixture : fixtures) {
        int truncations = 0;
        ForEachDamagedFrame(fixture, [&](const char* data, int length) {
            CZephECHODGPSB m;
            const bool decoded = m.Decode(data, length);
            if (length < int(fixture.size())) {
                ++truncations;
                // Without the type byte nothing can be decoded.
                if (length < 11 + 9 + 1) {
                    EXPECT_FALSE(decoded) << "truncated to " << length;
                }
            }
        });
        // One truncated copy is expected for each length below the full size.
        EXPECT_EQ(truncations, int(fixture.size()));
    }
}

}  // namespace
