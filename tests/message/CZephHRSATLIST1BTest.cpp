/*
 * Tests how CZephHRSATLIST1B decodes satellite-list frames built with the FrameWriter helpers. The
 * payload is a one-byte record count followed by 12-byte records (U16 id, F64 longitude, U8 look,
 * U8 mode), and the header's length field L counts 9 bytes plus the payload. The tests fix which L
 * values and counts are accepted. They check that records must fit inside L rather than inside the
 * buffer, and that a refused decode still updates header fields but keeps the previous record
 * list. Damaged frames from ForEachDamagedFrame must never make Decode throw.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "message/CZephHRSATLIST1B.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"

namespace {

struct SatRecord {
    uint16_t satId;
    double longitude;
    uint8_t look;
    uint8_t mode;
};

const SatRecord kRecords[] = {
    {610, -97.65, 1, 0x0A},
    {612, 143.5, 0, 0xF1},
    {615, 24.8, 2, 0x00},
};

// The count byte, then each record: U16 id, F64 longitude, U8 look, U8 mode.
std::string Payload(uint8_t count, const std::vector<SatRecord>& records, size_t padding = 0) {
    PayloadBuilder b;
    b.U8(count);
    // The count byte is written separately from records.size(), so a caller can make it disagree
    // with the records actually present, as Payload(5, Records(4)) does.
    for (const SatRecord& r : records) b.U16(r.satId).F64(r.longitude).U8(r.look).U8(r.mode);
    // Padding adds spare bytes after the last record, inside L.
    b.Bytes(std::string(padding, '\x5A'));
    return b.Build();
}

// Record i gets id 600+i, longitude -180+20.5*i, look i%3 and mode 0x10+i; for example, i=2 gives
// 602, -139.0, 2, 0x12.
std::vector<SatRecord> Records(size_t n) {
    std::vector<SatRecord> out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back({uint16_t(600 + i), -180.0 + 20.5 * double(i), uint8_t(i % 3), uint8_t(0x10 + i)});
    }
    return out;
}

// The header values are, in order, the week, 1000 as time of week, form 0 and time quality 2.
std::string SatListFrame(const std::string& payload, uint16_t week = 2300) {
    return BuildFrame("[HRSATLIST1B]", {week, 1000, 0, 2}, payload);
}

bool SatListDecodeFrame(CZephHRSATLIST1B& message, const std::string& frame) {
    return message.Decode(frame.data(), int(frame.size()));
}

// ASSERT_EQ on the count returns before the loop could index past a short list. Longitudes are
// compared exactly, and the index one past the end must throw.
void ExpectRecords(const CZephHRSATLIST1B& message, const std::vector<SatRecord>& records) {
    ASSERT_EQ(message.GetNumSatBlocks(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const HrSatBlock& block = message.GetSatBlock(int(i));
        EXPECT_EQ(block.GetSatId(), records[i].satId) << i;
        EXPECT_EQ(block.GetLongitude(), records[i].longitude) << i;
        EXPECT_EQ(block.GetLook(), records[i].look) << i;
        EXPECT_EQ(block.GetMode(), records[i].mode) << i;
    }
    EXPECT_THROW(message.GetSatBlock(int(records.size())), std::invalid_argument);
}

TEST(CZephHRSATLIST1B, NewObjectHasNameAndNoRecords) {
    const CZephHRSATLIST1B message;
    EXPECT_STREQ(message.GetFrameName(), "[HRSATLIST1B]");
    EXPECT_EQ(message.GetNumSatBlocks(), 0);
    EXPECT_THROW(message.GetSatBlock(0), std::invalid_argument);
}

TEST(CZephHRSATLIST1B, DecodesRecordsInOrder) {
    const std::vector<SatRecord> records(std::begin(kRecords), std::end(kRecords));
    CZephHRSATLIST1B message;
    ASSERT_TRUE(SatListDecodeFrame(message, SatListFrame(Payload(3, records), 2301)));
    // L = 9 + 1 count byte + 3 records of 12 bytes = 46.
    EXPECT_EQ(message.GetLength(), 9 + 1 + 36);
    EXPECT_EQ(message.GetWeek(), 2301);
    EXPECT_EQ(message.GetTimeQuality(), 2);
    ExpectRecords(message, records);
}

TEST(CZephHRSATLIST1B, PayloadLengthBoundaries) {
    struct Case {
        const char* what;
        std::string payload;
        bool decoded;
        size_t count;
    };
    // L is 9 plus the payload size, and each size is bracketed by one byte. 17 records plus one
    // spare byte (L = 215) is the largest accepted, so L = 216 is refused even with a valid count.
    // Counts 18 and 255 fail because 1+12*count exceeds the 206-byte payload.
    const Case cases[] = {
        {"L = 9, no payload", "", false, 0},
        {"L = 10, count 0", Payload(0, {}), true, 0},
        {"L = 10, count 1", Payload(1, {}), false, 0},
        {"one record, L = 22", Payload(1, Records(1)), true, 1},
        {"two records, L = 34", Payload(2, Records(2)), true, 2},
        {"two records one byte short, L = 33", Payload(2, Records(2)).substr(0, 24), false, 0},
        {"three records, L = 46", Payload(3, Records(3)), true, 3},
        {"three records one byte short, L = 45", Payload(3, Records(3)).substr(0, 36), false, 0},
        {"17 records, L = 214", Payload(17, Records(17)), true, 17},
        {"17 records and a spare byte, L = 215", Payload(17, Records(17), 1), true, 17},
        {"L = 216", Payload(17, Records(17), 2), false, 0},
        {"count 18 in 206 bytes", Payload(18, Records(17), 1), false, 0},
        {"count 255 in 206 bytes", Payload(255, Records(17), 1), false, 0},
    };
    for (const Case& c : cases) {
        CZephHRSATLIST1B message;
        const std::string frame = SatListFrame(c.payload);
        EXPECT_EQ(SatListDecodeFrame(message, frame), c.decoded) << c.what;
        // GetLength reports the header's L even when the decode is refused.
        EXPECT_EQ(message.GetLength(), 9 + c.payload.size()) << c.what;
        if (c.decoded) {
            ExpectRecords(message, Records(c.count));
        } else {
            EXPECT_EQ(message.GetNumSatBlocks(), 0) << c.what;
        }
    }
}

TEST(CZephHRSATLIST1B, EveryTruncationShortOfThePayloadIsRefused) {
    const size_t name = std::strlen("[HRSATLIST1B]");
    for (size_t n : {size_t(0), size_t(2), size_t(3)}) {
        const std::string frame = SatListFrame(Payload(uint8_t(n), Records(n)));
        // For n = 2 the payload ends 25 bytes after the header. Every prefix reaching that point
        // decodes, so later bytes are not needed, and every shorter prefix is refused.
        const size_t payloadEnd = name + kFrameHeaderSize + 1 + 12 * n;
        for (size_t size = 0; size <= frame.size(); ++size) {
            CZephHRSATLIST1B message;
            EXPECT_EQ(SatListDecodeFrame(message, frame.substr(0, size)), size >= payloadEnd) << n << " " << size;
        }
    }
}

TEST(CZephHRSATLIST1B, LengthFieldBoundsTheRecords) {
    // L one short of two records: the last mode byte lies behind the payload.
    std::string frame = SatListFrame(Payload(2, Records(2)));
    // The byte after the frame name is L. Setting it to 33 leaves both records in the buffer but
    // one byte beyond L, so Decode must go by L.
    frame[std::strlen("[HRSATLIST1B]")] = char(33);
    CZephHRSATLIST1B message;
    EXPECT_FALSE(SatListDecodeFrame(message, frame));
    EXPECT_EQ(message.GetNumSatBlocks(), 0);
}

TEST(CZephHRSATLIST1B, IndexOutsideTheRecordsThrows) {
    CZephHRSATLIST1B message;
    ASSERT_TRUE(SatListDecodeFrame(message, SatListFrame(Payload(2, Records(2)))));
    EXPECT_NO_THROW(message.GetSatBlock(1));
    EXPECT_THROW(message.GetSatBlock(2), std::invalid_argument);
    EXPECT_THROW(message.GetSatBlock(-1), std::invalid_argument);
}

TEST(CZephHRSATLIST1B, RefusedFrameKeepsTheList) {
    const std::vector<SatRecord> records(std::begin(kRecords), std::end(kRecords));
    CZephHRSATLIST1B message;
    ASSERT_TRUE(SatListDecodeFrame(message, SatListFrame(Payload(3, records), 2301)));
    // The week from the refused frame takes effect, but the three earlier records stay.
    EXPECT_FALSE(SatListDecodeFrame(message, SatListFrame(Payload(5, Records(4)), 2400)));
    EXPECT_EQ(message.GetWeek(), 2400);
    ExpectRecords(message, records);
}

TEST(CZephHRSATLIST1B, RedecodingResizesTheList) {
    CZephHRSATLIST1B message;
    ASSERT_TRUE(SatListDecodeFrame(message, SatListFrame(Payload(3, Records(3)))));
    // A shorter list fully replaces a longer one, and count 0 empties it.
    ASSERT_TRUE(SatListDecodeFrame(message, SatListFrame(Payload(1, {kRecords[1]}))));
    ExpectRecords(message, {kRecords[1]});
    ASSERT_TRUE(SatListDecodeFrame(message, SatListFrame(Payload(0, {}))));
    ExpectRecords(message, {});
}

TEST(CZephHRSATLIST1B, DamagedFramesNeverEscapeDecode) {
    const std::vector<std::string> fixtures = {
        SatListFrame(Payload(0, {})),
        SatListFrame(Payload(3, std::vector<SatRecord>(std::begin(kRecords), std::end(kRecords)))),
        SatListFrame(Payload(17, Records(17), 1)),
    };
    for (const std::string& frame : fixtures) {
        CZephHRSATLIST1B reused;
        // reused keeps its state across every damaged variant, while fresh starts empty each time.
        ForEachDamagedFrame(frame, [&](const char* data, int length) {
            CZephHRSATLIST1B fresh;
            for (CZephHRSATLIST1B* message : {&fresh, &reused}) {
                bool decoded = false;
                ASSERT_NO_THROW(decoded = message->Decode(data, length)) << length;
                if (!decoded) continue;
                // Every counted record is in place, and fits the payload.
                const int count = message->GetNumSatBlocks();
                // An accepted count must fit inside L: 9 + 1 + 12 per record, so 17 records need L
                // of at least 214.
                EXPECT_LE(10 + 12 * count, int(message->GetLength())) << length;
                if (count > 0) {
                    ASSERT_NO_THROW(message->GetSatBlock(count - 1)) << length;
                }
                EXPECT_THROW(message->GetSatBlock(count), std::invalid_argument) << length;
            }
        });
    }
}

}  // namespace
