#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "message/CZephCHNLSTATUS1B.h"
#include "tests/support/ExactDecode.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"

namespace {

constexpr char kName[] = "[CHNLSTATUS1B]";
constexpr size_t kNameLength = sizeof kName - 1;

std::string Frame(uint8_t form, const std::string& payload) {
    return BuildFrame(kName, {2301, 345600250, form, 6}, payload);
}

// Decodes a copy in a heap block of exactly the given size, so the sanitizer build sees any
// read past its end.
// Rewrites the frame's length field (the payload bytes stay where they are).
std::string WithLengthField(std::string frame, int length) {
    frame[kNameLength] = char(length & 0xFF);
    frame[kNameLength + 1] = char(length >> 8);
    return frame;
}

int LengthField(const std::string& frame) {
    return uint8_t(frame[kNameLength]) | (uint8_t(frame[kNameLength + 1]) << 8);
}

// Two satellites, the first with two channels, the second with one.
std::string FullPayload() {
    PayloadBuilder p;
    p.U8(2).U8(1).U32(0x80000005).U8(0xB4).U8(3).U32(0x01020304);
    p.U8(5).U8(0).U16(271).U8(63).U8(12).U8(2);
    p.U8(4).U8(0x81).U8(26).U8(2).U8(180).U8(95).U8(7).U8(0x3A);
    p.U8(5).U8(0x02).U8(3).U8(1).U8(160).U8(88).U8(0).U8(0xF1);
    p.U8(122).U8(2).U16(359).U8(1).U8(255).U8(1);
    p.U8(11).U8(0x00).U8(0).U8(0).U8(0).U8(0).U8(255).U8(0x00);
    return p.Build();
}

// Packed header: CoopTrk 1 / HrCN0 85, HrState 4, HrChnl, startType 2 / VisCount 43,
// posStatus 3, AlmAvail 1 / NumBlk 2 (bit 6 set, outside the count).
void PackedHeader(PayloadBuilder& p) { p.U8(0xD5).U8(4).U32(0xA0B0C0D0).U8(0xAB).U8(0xC7).U8(0xC2); }

// Form 1: satellite number 38, type 3 with two channels; number 200, type 7 without channels.
std::string PackedForm1Payload() {
    PayloadBuilder p;
    PackedHeader(p);
    p.U8(38).U8(0x62).U16(0x5A2D);
    p.U8(7).U8(0x86).U8(0xD3).U8(172).U8(99).U8(0x1E);
    p.U8(8).U8(0x7C).U8(0x08).U8(40).U8(10).U8(0xFF);
    p.U8(200).U8(0xE0).U16(0xFFFF);
    return p.Build();
}

// Form 2: satellite number 61 with one channel, number 62 with none.
std::string PackedForm2Payload() {
    PayloadBuilder p;
    PackedHeader(p);
    p.U8(61).U8(0x01).U16(0x0080);
    p.U8(30).U8(0x03).U8(0x07).U8(200).U8(1).U8(0x00);
    p.U8(62).U8(0x00).U16(0x007F);
    return p.Build();
}

std::string EmptyFullPayload() {
    PayloadBuilder p;
    p.U8(0).U8(0).U32(0).U8(0).U8(0).U32(0);
    return p.Build();
}

std::string EmptyPackedPayload() {
    PayloadBuilder p;
    p.U8(0).U8(0).U32(0).U8(0).U8(0).U8(0);
    return p.Build();
}

// Every fixture frame whose payload is exactly what its layout needs.
std::vector<std::string> ExactFixtures() {
    return {Frame(0, FullPayload()),      Frame(1, PackedForm1Payload()), Frame(2, PackedForm2Payload()),
            Frame(0, EmptyFullPayload()), Frame(1, EmptyPackedPayload()), Frame(2, EmptyPackedPayload())};
}

}  // namespace

TEST(CZephCHNLSTATUS1B, NewObjectHasNameAndNoBlocks) {
    CZephCHNLSTATUS1B message;
    EXPECT_STREQ(message.GetFrameName(), kName);
    EXPECT_EQ(message.GetNumBlk(), 0);
    EXPECT_THROW(message.GetSatBlock(0), std::invalid_argument);
}

TEST(CZephCHNLSTATUS1B, FullLayoutDecodesEveryField) {
    CZephCHNLSTATUS1B message;
    ASSERT_TRUE(DecodeExact(message, Frame(0, FullPayload())));

    EXPECT_EQ(message.GetLength(), 9 + 12 + 7 + 2 * 8 + 7 + 8);
    EXPECT_EQ(message.GetWeek(), 2301);
    EXPECT_EQ(message.GetTowMs(), 345600250u);
    EXPECT_EQ(message.GetForm(), 0);
    EXPECT_EQ(message.GetTimeQuality(), 6);

    EXPECT_EQ(message.GetNumBlk(), 2);
    EXPECT_EQ(message.GetCoopTrk(), 1);
    EXPECT_EQ(message.GetSatBitMask(), 0x80000005u);
    EXPECT_EQ(message.GetHrCN0(), 0xB4);
    EXPECT_EQ(message.GetHrState(), 3);
    EXPECT_EQ(message.GetHrChnl(), 0x01020304u);

    const ChnlStatusSatBlock& first = message.GetSatBlock(0);
    EXPECT_EQ(first.GetPRN(), 5);
    EXPECT_EQ(first.GetSatType(), kChnlSatGps);
    EXPECT_EQ(first.GetAzimuth(), 271);
    EXPECT_EQ(first.GetElev(), 63);
    EXPECT_EQ(first.GetCorrAge(), 12);
    EXPECT_EQ(first.GetChBlk(), 2);

    struct Expected {
        uint8_t chNum, code, state, loopBw, cn0, costas, tmo, mode, alloc, mm;
    };
    const Expected channels[] = {{4, 0x81, 26, 2, 180, 95, 7, 0x3A, 3, 10},
                                 {5, 0x02, 3, 1, 160, 88, 0, 0xF1, 15, 1}};
    for (uint8_t i = 0; i < 2; ++i) {
        const ChnlStatusChnlBlock& c = first.GetChnlBlock(i);
        const Expected& e = channels[i];
        EXPECT_EQ(c.GetChNum(), e.chNum) << "channel " << int(i);
        EXPECT_EQ(c.GetP1ValCode(), e.code) << "channel " << int(i);
        EXPECT_EQ(c.GetChSt(), e.state) << "channel " << int(i);
        EXPECT_EQ(c.GetLoopBw(), e.loopBw) << "channel " << int(i);
        EXPECT_EQ(c.GetChCN0(), e.cn0) << "channel " << int(i);
        EXPECT_EQ(c.GetCostas(), e.costas) << "channel " << int(i);
        EXPECT_EQ(c.GetChTmo(), e.tmo) << "channel " << int(i);
        EXPECT_EQ(c.GetChMode(), e.mode) << "channel " << int(i);
        EXPECT_EQ(c.GetChAlloc(), e.alloc) << "channel " << int(i);
        EXPECT_EQ(c.GetChnlMM(), e.mm) << "channel " << int(i);
    }
    EXPECT_THROW(first.GetChnlBlock(2), std::invalid_argument);

    const ChnlStatusSatBlock& second = message.GetSatBlock(1);
    EXPECT_EQ(second.GetPRN(), 122);
    EXPECT_EQ(second.GetSatType(), kChnlSatSbas);
    EXPECT_EQ(second.GetAzimuth(), 359);
    EXPECT_EQ(second.GetElev(), 1);
    EXPECT_EQ(second.GetCorrAge(), 255);
    ASSERT_EQ(second.GetChBlk(), 1);
    EXPECT_EQ(second.GetChnlBlock(0).GetChNum(), 11);
    EXPECT_EQ(second.GetChnlBlock(0).GetChTmo(), 255);
    EXPECT_THROW(message.GetSatBlock(2), std::invalid_argument);
}

TEST(CZephCHNLSTATUS1B, PackedHeaderFieldsComeFromTheirBits) {
    struct Case {
        const char* what;
        uint8_t bytes[4];  // offsets 0, 6, 7, 8
        uint8_t coop, hrCN0, startType, visCount, posStatus, almAvail;
    };
    const Case cases[] = {
        {"high bits set", {0xD5, 0xAB, 0xC7, 0xC0}, 1, 85, 2, 43, 3, 1},
        {"low bits set", {0x7F, 0x3F, 0x3F, 0x40}, 0, 127, 0, 63, 0, 0},
        {"all clear", {0x00, 0x00, 0x00, 0x00}, 0, 0, 0, 0, 0, 0},
    };
    for (uint8_t form : {1, 2}) {
        for (const Case& c : cases) {
            PayloadBuilder p;
            p.U8(c.bytes[0]).U8(9).U32(0x11223344).U8(c.bytes[1]).U8(c.bytes[2]).U8(c.bytes[3]);
            CZephCHNLSTATUS1B message;
            ASSERT_TRUE(DecodeExact(message, Frame(form, p.Build()))) << c.what;
            EXPECT_EQ(message.GetCoopTrk(), c.coop) << c.what;
            EXPECT_EQ(message.GetHrCN0(), c.hrCN0) << c.what;
            EXPECT_EQ(message.GetHrState(), 9) << c.what;
            EXPECT_EQ(message.GetHrChnl(), 0x11223344u) << c.what;
            EXPECT_EQ(message.GetStartType(), c.startType) << c.what;
            EXPECT_EQ(message.GetVisCount(), c.visCount) << c.what;
            EXPECT_EQ(message.GetPosStatus(), c.posStatus) << c.what;
            EXPECT_EQ(message.GetAlmAvail(), c.almAvail) << c.what;
            EXPECT_EQ(message.GetNumBlk(), 0) << c.what << ": bit 6 is outside the count";
            EXPECT_EQ(message.GetSatBitMask(), 0u) << c.what;
        }
    }
}

TEST(CZephCHNLSTATUS1B, PackedFormOneDecodesSatellitesAndChannels) {
    CZephCHNLSTATUS1B message;
    ASSERT_TRUE(DecodeExact(message, Frame(1, PackedForm1Payload())));
    EXPECT_EQ(message.GetLength(), 9 + 9 + 4 + 2 * 6 + 4);
    EXPECT_EQ(message.GetForm(), 1);
    EXPECT_EQ(message.GetCoopTrk(), 1);
    EXPECT_EQ(message.GetHrCN0(), 85);
    EXPECT_EQ(message.GetHrState(), 4);
    EXPECT_EQ(message.GetHrChnl(), 0xA0B0C0D0u);
    EXPECT_EQ(message.GetStartType(), 2);
    EXPECT_EQ(message.GetVisCount(), 43);
    EXPECT_EQ(message.GetPosStatus(), 3);
    EXPECT_EQ(message.GetAlmAvail(), 1);
    ASSERT_EQ(message.GetNumBlk(), 2);

    const ChnlStatusSatBlock& first = message.GetSatBlock(0);
    EXPECT_EQ(first.GetPRN(), 38) << "form 1 keeps the satellite number";
    EXPECT_EQ(first.GetSatType(), 3);
    EXPECT_EQ(first.GetAzimuth(), 180);
    EXPECT_EQ(first.GetElev(), 45);
    ASSERT_EQ(first.GetChBlk(), 2);

    struct Expected {
        uint8_t chNum, code, alloc, state, loopBw, cn0, costas, tmo, mm;
    };
    const Expected channels[] = {{7, 0x81, 2, 26, 3, 172, 99, 7, 2}, {8, 0x1F, 0, 1, 0, 40, 10, 63, 3}};
    for (uint8_t i = 0; i < 2; ++i) {
        const ChnlStatusChnlBlock& c = first.GetChnlBlock(i);
        const Expected& e = channels[i];
        EXPECT_EQ(c.GetChNum(), e.chNum) << "channel " << int(i);
        EXPECT_EQ(c.GetP1ValCode(), e.code) << "channel " << int(i);
        EXPECT_EQ(c.GetChAlloc(), e.alloc) << "channel " << int(i);
        EXPECT_EQ(c.GetChSt(), e.state) << "channel " << int(i);
        EXPECT_EQ(c.GetLoopBw(), e.loopBw) << "channel " << int(i);
        EXPECT_EQ(c.GetChCN0(), e.cn0) << "channel " << int(i);
        EXPECT_EQ(c.GetCostas(), e.costas) << "channel " << int(i);
        EXPECT_EQ(c.GetChTmo(), e.tmo) << "channel " << int(i);
        EXPECT_EQ(c.GetChnlMM(), e.mm) << "channel " << int(i);
    }

    const ChnlStatusSatBlock& second = message.GetSatBlock(1);
    EXPECT_EQ(second.GetPRN(), 200);
    EXPECT_EQ(second.GetSatType(), 7);
    EXPECT_EQ(second.GetAzimuth(), 511);
    EXPECT_EQ(second.GetElev(), 127);
    EXPECT_EQ(second.GetChBlk(), 0);
    EXPECT_THROW(second.GetChnlBlock(0), std::invalid_argument);
}

TEST(CZephCHNLSTATUS1B, PackedFormTwoDecodesSatellitesAndChannels) {
    CZephCHNLSTATUS1B message;
    ASSERT_TRUE(DecodeExact(message, Frame(2, PackedForm2Payload())));
    ASSERT_EQ(message.GetNumBlk(), 2);

    const ChnlStatusSatBlock& first = message.GetSatBlock(0);
    EXPECT_EQ(first.GetPRN(), 24);
    EXPECT_EQ(first.GetSatType(), kChnlSatGlonass);
    EXPECT_EQ(first.GetAzimuth(), 1);
    EXPECT_EQ(first.GetElev(), 0);
    ASSERT_EQ(first.GetChBlk(), 1);
    const ChnlStatusChnlBlock& c = first.GetChnlBlock(0);
    EXPECT_EQ(c.GetChNum(), 30);
    EXPECT_EQ(c.GetP1ValCode(), 0);
    EXPECT_EQ(c.GetChAlloc(), 3);
    EXPECT_EQ(c.GetChSt(), 0);
    EXPECT_EQ(c.GetLoopBw(), 7);
    EXPECT_EQ(c.GetChCN0(), 200);
    EXPECT_EQ(c.GetCostas(), 1);
    EXPECT_EQ(c.GetChTmo(), 0);
    EXPECT_EQ(c.GetChnlMM(), 0);

    const ChnlStatusSatBlock& second = message.GetSatBlock(1);
    EXPECT_EQ(second.GetPRN(), 49);
    EXPECT_EQ(second.GetSatType(), kChnlSatNumbers62To111);
    EXPECT_EQ(second.GetAzimuth(), 0);
    EXPECT_EQ(second.GetElev(), 127);
    EXPECT_EQ(second.GetChBlk(), 0);
}

TEST(CZephCHNLSTATUS1B, PackedCodeByteSplitsFlagCodeAndAllocation) {
    struct Case {
        uint8_t byte;
        uint8_t p1ValCode;  // flag in bit 7, code in bits 0-4
        uint8_t alloc;
    };
    const Case cases[] = {
        {0x86, 0x81, 2}, {0x7C, 0x1F, 0}, {0xFF, 0x9F, 3}, {0x03, 0x00, 3}, {0x80, 0x80, 0}};
    for (const Case& c : cases) {
        PayloadBuilder p;
        p.U8(0).U8(0).U32(0).U8(0).U8(0).U8(1);
        p.U8(3).U8(0x01).U16(0);
        p.U8(0).U8(c.byte).U8(0).U8(0).U8(0).U8(0);
        CZephCHNLSTATUS1B message;
        ASSERT_TRUE(DecodeExact(message, Frame(1, p.Build())));
        const ChnlStatusChnlBlock& channel = message.GetSatBlock(0).GetChnlBlock(0);
        EXPECT_EQ(channel.GetP1ValCode(), c.p1ValCode) << std::hex << int(c.byte);
        EXPECT_EQ(channel.GetChAlloc(), c.alloc) << std::hex << int(c.byte);
    }
}

TEST(CZephCHNLSTATUS1B, PackedAzimuthAndElevationShareAWord) {
    struct Case {
        uint16_t word;
        uint16_t azimuth;
        uint8_t elevation;
    };
    const Case cases[] = {
        {0x5A2D, 180, 45}, {0xFFFF, 511, 127}, {0x0080, 1, 0}, {0x007F, 0, 127}, {0xB3E9, 359, 105}};
    for (const Case& c : cases) {
        PayloadBuilder p;
        p.U8(0).U8(0).U32(0).U8(0).U8(0).U8(1);
        p.U8(3).U8(0).U16(c.word);
        CZephCHNLSTATUS1B message;
        ASSERT_TRUE(DecodeExact(message, Frame(2, p.Build())));
        EXPECT_EQ(message.GetSatBlock(0).GetAzimuth(), c.azimuth) << std::hex << c.word;
        EXPECT_EQ(message.GetSatBlock(0).GetElev(), c.elevation) << std::hex << c.word;
    }
}

TEST(CZephCHNLSTATUS1B, SatelliteNumbersAreMappedInFormTwoOnly) {
    struct Case {
        uint8_t number;
        uint8_t prn;
        uint8_t type;
    };
    const Case cases[] = {
        {1, 1, kChnlSatGps},
        {37, 37, kChnlSatGps},
        {38, 1, kChnlSatGlonass},
        {61, 24, kChnlSatGlonass},
        {62, 49, kChnlSatNumbers62To111},
        {111, 98, kChnlSatNumbers62To111},
        {120, 120, kChnlSatSbas},
        {138, 138, kChnlSatSbas},
        {0, 0, kChnlSatUnclassified},
        {112, 0, kChnlSatUnclassified},
        {119, 0, kChnlSatUnclassified},
        {139, 0, kChnlSatUnclassified},
        {255, 0, kChnlSatUnclassified},
    };
    for (const Case& c : cases) {
        for (uint8_t form : {1, 2}) {
            PayloadBuilder p;
            p.U8(0).U8(0).U32(0).U8(0).U8(0).U8(1);
            // No channel blocks in either form; form 1 reads type 2 from 0x40.
            p.U8(c.number).U8(form == 1 ? 0x40 : 0x00).U16(0);
            CZephCHNLSTATUS1B message;
            ASSERT_TRUE(DecodeExact(message, Frame(form, p.Build())));
            const ChnlStatusSatBlock& sat = message.GetSatBlock(0);
            EXPECT_EQ(sat.GetPRN(), form == 1 ? c.number : c.prn)
                << "form " << int(form) << " number " << int(c.number);
            EXPECT_EQ(sat.GetSatType(), form == 1 ? 2 : c.type)
                << "form " << int(form) << " number " << int(c.number);
        }
    }
}

TEST(CZephCHNLSTATUS1B, TypeCountByteIsSplitInFormOneAndWholeInFormTwo) {
    PayloadBuilder p;
    p.U8(0).U8(0).U32(0).U8(0).U8(0).U8(1);
    p.U8(5).U8(0x21).U16(0);
    p.U8(1).U8(0).U8(0).U8(0).U8(0).U8(0);
    const std::string payload = p.Build();

    CZephCHNLSTATUS1B formOne;
    EXPECT_TRUE(DecodeExact(formOne, Frame(1, payload)));
    EXPECT_EQ(formOne.GetSatBlock(0).GetSatType(), 1);
    EXPECT_EQ(formOne.GetSatBlock(0).GetChBlk(), 1);

    CZephCHNLSTATUS1B formTwo;
    EXPECT_FALSE(DecodeExact(formTwo, Frame(2, payload))) << "33 channel blocks do not fit";
    EXPECT_EQ(formTwo.GetSatBlock(0).GetChBlk(), 0x21);
    EXPECT_EQ(formTwo.GetSatBlock(0).GetChnlBlock(0).GetChNum(), 1);
}

TEST(CZephCHNLSTATUS1B, FormsOutsideZeroToTwoAreRefused) {
    for (uint8_t form = 3; form <= 15; ++form) {
        CZephCHNLSTATUS1B message;
        EXPECT_FALSE(DecodeExact(message, Frame(form, EmptyFullPayload()))) << int(form);
        EXPECT_EQ(message.GetForm(), form);
    }
}

TEST(CZephCHNLSTATUS1B, LengthBoundariesOfBothLayouts) {
    struct Case {
        const char* what;
        uint8_t form;
        size_t payloadSize;
        bool decoded;
    };
    const Case cases[] = {
        {"full, L = 21", 0, 12, true},     {"full, L = 20", 0, 11, false},
        {"full, L = 9", 0, 0, false},      {"packed 1, L = 18", 1, 9, true},
        {"packed 1, L = 17", 1, 8, false}, {"packed 2, L = 18", 2, 9, true},
        {"packed 2, L = 17", 2, 8, false},
    };
    for (const Case& c : cases) {
        // All-zero headers: no satellite blocks.
        const std::string frame = Frame(c.form, std::string(c.payloadSize, '\0'));
        ASSERT_EQ(LengthField(frame), int(9 + c.payloadSize)) << c.what;
        CZephCHNLSTATUS1B message;
        EXPECT_EQ(DecodeExact(message, frame), c.decoded) << c.what;
        if (c.decoded) {
            EXPECT_THROW(message.GetSatBlock(0), std::invalid_argument) << c.what;
        }
    }
}

TEST(CZephCHNLSTATUS1B, ShortLastChannelBlockKeepsEarlierBlocks) {
    PayloadBuilder p;
    p.U8(3).U8(0).U32(7).U8(0).U8(0).U32(0);
    p.U8(9).U8(0).U16(10).U8(20).U8(2).U8(1);
    p.U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).U8(7).U8(0x21);
    p.U8(17).U8(0).U16(200).U8(40).U8(4).U8(2);
    p.U8(21).U8(22).U8(23).U8(24).U8(25).U8(26).U8(27).U8(0x45);
    p.U8(31).U8(32).U8(33).U8(34).U8(35).U8(36).U8(37);  // one byte short

    CZephCHNLSTATUS1B message;
    EXPECT_FALSE(DecodeExact(message, Frame(0, p.Build())));
    ASSERT_EQ(message.GetNumBlk(), 3);
    EXPECT_EQ(message.GetSatBitMask(), 7u);
    EXPECT_EQ(message.GetSatBlock(0).GetPRN(), 9);
    EXPECT_EQ(message.GetSatBlock(0).GetChnlBlock(0).GetChnlMM(), 1);
    const ChnlStatusSatBlock& second = message.GetSatBlock(1);
    EXPECT_EQ(second.GetPRN(), 17);
    EXPECT_EQ(second.GetAzimuth(), 200);
    ASSERT_EQ(second.GetChBlk(), 2);
    EXPECT_EQ(second.GetChnlBlock(0).GetChNum(), 21);
    EXPECT_EQ(second.GetChnlBlock(0).GetChAlloc(), 4);
    EXPECT_EQ(second.GetChnlBlock(1).GetChNum(), 0) << "the short block is not decoded";
    EXPECT_EQ(second.GetChnlBlock(1).GetChSt(), 0) << "the short block is not decoded";
    const ChnlStatusSatBlock& third = message.GetSatBlock(2);
    EXPECT_EQ(third.GetPRN(), 0);
    EXPECT_EQ(third.GetChBlk(), 0);
    EXPECT_THROW(third.GetChnlBlock(0), std::invalid_argument);
}

TEST(CZephCHNLSTATUS1B, CountsBeyondThePayloadAreRefused) {
    struct Case {
        const char* what;
        uint8_t form;
        std::string payload;
        uint8_t numBlk;
        uint8_t chBlk;  // of satellite block 0
    };
    auto full = [](uint8_t numBlk, uint8_t chBlk) {
        PayloadBuilder p;
        p.U8(numBlk).U8(0).U32(0).U8(0).U8(0).U32(0);
        p.U8(1).U8(0).U16(0).U8(0).U8(0).U8(chBlk);
        return p.Build();
    };
    auto packed = [](uint8_t numBlk, uint8_t typeCount) {
        PayloadBuilder p;
        p.U8(0).U8(0).U32(0).U8(0).U8(0).U8(numBlk);
        p.U8(1).U8(typeCount).U16(0);
        return p.Build();
    };
    const Case cases[] = {
        {"full, 255 satellites", 0, full(255, 0), 255, 0},
        {"full, 255 channels", 0, full(1, 255), 1, 255},
        {"packed 1, 63 satellites", 1, packed(0x3F, 0), 63, 0},
        {"packed 1, 31 channels", 1, packed(1, 0x1F), 1, 31},
        {"packed 2, 255 channels", 2, packed(1, 0xFF), 1, 255},
    };
    for (const Case& c : cases) {
        CZephCHNLSTATUS1B message;
        EXPECT_FALSE(DecodeExact(message, Frame(c.form, c.payload))) << c.what;
        ASSERT_EQ(message.GetNumBlk(), c.numBlk) << c.what;
        // The arrays are sized to the counts, so every counted block can be read.
        ASSERT_EQ(message.GetSatBlock(0).GetChBlk(), c.chBlk) << c.what;
        EXPECT_EQ(message.GetSatBlock(0).GetPRN(), 1) << c.what;
        EXPECT_EQ(message.GetSatBlock(c.numBlk - 1).GetChBlk(), c.numBlk == 1 ? c.chBlk : 0) << c.what;
        if (c.chBlk > 0) {
            EXPECT_EQ(message.GetSatBlock(0).GetChnlBlock(c.chBlk - 1).GetChNum(), 0) << c.what;
        }
        if (c.numBlk < 255) {
            EXPECT_THROW(message.GetSatBlock(c.numBlk), std::invalid_argument) << c.what;
        }
    }
}

TEST(CZephCHNLSTATUS1B, LengthFieldBoundsThePayload) {
    // The bytes behind the payload ('*' and the CRC digits) must not stand in for a missing byte.
    for (const std::string& frame : ExactFixtures()) {
        if (LengthField(frame) == 21 || LengthField(frame) == 18) continue;  // no blocks to cut
        CZephCHNLSTATUS1B message;
        EXPECT_FALSE(DecodeExact(message, WithLengthField(frame, LengthField(frame) - 1)))
            << "form " << (uint8_t(frame[kNameLength + 8]) >> 4);
    }
}

TEST(CZephCHNLSTATUS1B, EveryTruncationShortOfThePayloadIsRefused) {
    for (const std::string& frame : ExactFixtures()) {
        const size_t payloadEnd = kNameLength + LengthField(frame);
        for (size_t size = 0; size <= frame.size(); ++size) {
            CZephCHNLSTATUS1B message;
            EXPECT_EQ(DecodeExact(message, frame.substr(0, size)), size >= payloadEnd)
                << "form " << (uint8_t(frame[kNameLength + 8]) >> 4) << ", " << size << " of "
                << frame.size();
        }
    }
}

TEST(CZephCHNLSTATUS1B, LayoutsWriteOnlyTheirOwnFields) {
    PayloadBuilder full;
    full.U8(0).U8(1).U32(0xDEADBEEF).U8(40).U8(1).U32(2);
    PayloadBuilder packed;
    packed.U8(0).U8(0).U32(0).U8(0xC5).U8(0x80).U8(0x80);

    CZephCHNLSTATUS1B message;
    ASSERT_TRUE(DecodeExact(message, Frame(0, full.Build())));
    EXPECT_EQ(message.GetSatBitMask(), 0xDEADBEEFu);
    ASSERT_TRUE(DecodeExact(message, Frame(2, packed.Build())));
    EXPECT_EQ(message.GetSatBitMask(), 0u) << "the packed layout clears the mask";
    ASSERT_TRUE(DecodeExact(message, Frame(0, full.Build())));
    EXPECT_EQ(message.GetSatBitMask(), 0xDEADBEEFu);
    EXPECT_EQ(message.GetStartType(), 3) << "the full layout leaves the packed-only fields";
    EXPECT_EQ(message.GetVisCount(), 5);
    EXPECT_EQ(message.GetPosStatus(), 2);
    EXPECT_EQ(message.GetAlmAvail(), 1);
}

TEST(CZephCHNLSTATUS1B, RedecodingResizesTheArrays) {
    CZephCHNLSTATUS1B message;
    ASSERT_TRUE(DecodeExact(message, Frame(0, FullPayload())));
    ASSERT_TRUE(DecodeExact(message, Frame(2, PackedForm2Payload())));
    ASSERT_EQ(message.GetNumBlk(), 2);
    EXPECT_EQ(message.GetSatBlock(0).GetChBlk(), 1);
    EXPECT_THROW(message.GetSatBlock(0).GetChnlBlock(1), std::invalid_argument);
    ASSERT_TRUE(DecodeExact(message, Frame(1, EmptyPackedPayload())));
    EXPECT_THROW(message.GetSatBlock(0), std::invalid_argument);
}

TEST(CZephCHNLSTATUS1B, DamagedFramesNeverEscapeDecode) {
    for (const std::string& frame : ExactFixtures()) {
        CZephCHNLSTATUS1B reused;
        ForEachDamagedFrame(frame, [&](const char* data, int length) {
            CZephCHNLSTATUS1B fresh;
            for (CZephCHNLSTATUS1B* message : {&fresh, &reused}) {
                bool decoded = false;
                ASSERT_NO_THROW(decoded = message->Decode(data, length)) << length;
                if (!decoded) continue;
                // A decoded frame has every counted block in place.
                for (int i = 0; i < message->GetNumBlk(); ++i) {
                    const ChnlStatusSatBlock& sat = message->GetSatBlock(uint8_t(i));
                    if (sat.GetChBlk() > 0) {
                        ASSERT_NO_THROW(sat.GetChnlBlock(sat.GetChBlk() - 1)) << length;
                    }
                    if (sat.GetChBlk() < 255) {
                        ASSERT_THROW(sat.GetChnlBlock(sat.GetChBlk()), std::invalid_argument) << length;
                    }
                }
            }
        });
    }
}
