/*
 * Tests the block codec registry: Encode turns a command of two hex id characters plus data into a
 * 02 99 66 frame by handing the data to the codec registered for that id, and Decode checks a
 * frame's length and check byte before passing its payload to that codec. Small codec doubles
 * echo, over-report, fail or count their own lifetimes, and ErrorCounts measures which error codes
 * each call logs. Cases cover no codec, unreadable commands, output room and the packet limit, a
 * round trip through the byte-stream framer, and ownership of registered codecs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flexio/CQZTFlexIOByteStreamProc.h"
#include "flexio/CQZTFlexIOCodec.h"
#include "flexio/FlexIOErrorLog.h"

namespace {

// The payload is the command after its two id characters; decoding copies the payload out.
class EchoCodec : public CQZTFlexIOBlockCodec {
  public:
    // Returned in either direction when the given room is too small; the tests expect the registry
    // to pass it back unchanged.
    static constexpr int kNoRoom = 3;

    int Decode(const char* payload, int length, void* out, int outSize) override {
        decodedLength = length;
        if (length > outSize) return kNoRoom;
        std::memcpy(out, payload, size_t(length));
        return 0;
    }
    int Encode(const char* command, uint16_t* length, char* out, int outSize) override {
        // The command length includes the two id characters, so the payload is length - 2:
        // "01hello" gives 5.
        const int n = int(*length) - 2;
        if (n > outSize) return kNoRoom;
        std::memcpy(out, command + 2, size_t(n));
        *length = uint16_t(n);
        return 0;
    }

    // Set to the payload length on every Decode call, even a refused one; -1 shows the codec never
    // ran.
    int decodedLength = -1;
};

// Reports a payload longer than the room it was given.
class OverreportingCodec : public CQZTFlexIOBlockCodec {
  public:
    int Decode(const char*, int, void*, int) override { return 0; }
    int Encode(const char*, uint16_t* length, char*, int outSize) override {
        *length = uint16_t(outSize + 1);
        return 0;
    }
};

class FailingCodec : public CQZTFlexIOBlockCodec {
  public:
    int Decode(const char*, int, void*, int) override { return 7; }
    // An arbitrary failure code, which the tests expect to come back unchanged from the registry.
    int Encode(const char*, uint16_t*, char*, int) override { return 7; }
};

class CountedCodec : public FailingCodec {
  public:
    // Counts live instances through a shared int, so a test can see when the registry deletes
    // them.
    explicit CountedCodec(int* alive) : alive_(alive) { ++*alive_; }
    ~CountedCodec() override { --*alive_; }

  private:
    int* alive_;
};

// 02 99 66, id, length field n + 4, payload, XOR of id, length field and payload, 03.
std::string CodecFrame(uint8_t id, std::string_view payload) {
    std::string frame("\x02\x99\x66", 3);
    frame += char(id);
    frame += char((payload.size() + 4) & 0xFF);
    frame += char((payload.size() + 4) >> 8);
    frame += payload;
    uint8_t check = 0;
    for (size_t i = 3; i < frame.size(); ++i) check ^= uint8_t(frame[i]);
    frame += char(check);
    frame += '\x03';
    return frame;
}

std::string PacketBytes(const CQZTFlexIOPacket& packet) {
    return std::string(packet.GetData(), packet.GetLength());
}

// Counts of error codes logged while it lives.
class ErrorCounts {
  public:
    ErrorCounts(const FlexIOErrorLog& errorLog, std::vector<int> codes)
        : errorLog_(errorLog), codes_(std::move(codes)) {
        // Snapshots each watched code's count now, so Logged reports only what was logged
        // afterwards.
        for (int code : codes_) before_.push_back(errorLog_.GetCount(code));
    }
    int Logged(int code) const {
        for (size_t i = 0; i < codes_.size(); ++i) {
            if (codes_[i] == code) return errorLog_.GetCount(code) - before_[i];
        }
        // Asking for an unwatched code fails the test rather than giving a silent zero.
        ADD_FAILURE() << "code " << code << " not watched";
        return -1;
    }
    int Total() const {
        int total = 0;
        for (int code : codes_) total += Logged(code);
        return total;
    }

  private:
    const FlexIOErrorLog& errorLog_;
    std::vector<int> codes_;
    std::vector<int> before_;
};

// Codes outside this list go unnoticed by Total, so a call logging one would still pass the zero
// checks.
const std::vector<int> kCodes = {103, 104, 105, 114, 115, 116, 117, 118, 119, 120, 137, 141};

TEST(CQZTFlexIOCodec, WithNoCodecEveryCommandIsLeftToBeSentAsItIs) {
    FlexIOErrorLog errorLog;
    const CQZTFlexIOCodec codec(errorLog);
    ErrorCounts errors(errorLog, kCodes);
    CQZTFlexIOPacket packet;
    packet.SetData("[PING]\r\n", 8, PACKET_ZEPH);
    // With no codec registered even malformed commands such as "zz" give kEncodeNoCodec and log
    // nothing, and the packet keeps its old bytes and type.
    for (std::string_view command : {"0A41", "[PING]\r\n", "FFx", "zz"}) {
        SCOPED_TRACE(std::string(command));
        EXPECT_EQ(codec.EncodeToPacket(command.data(), uint16_t(command.size()), &packet),
                  CQZTFlexIOCodec::kEncodeNoCodec);
        char out[64];
        EXPECT_EQ(codec.Encode(command.data(), unsigned(command.size()), out, sizeof out, nullptr),
                  CQZTFlexIOCodec::kEncodeNoCodec);
    }
    EXPECT_EQ(PacketBytes(packet), "[PING]\r\n");
    EXPECT_EQ(packet.GetType(), PACKET_ZEPH);
    EXPECT_EQ(errors.Total(), 0);
}

TEST(CQZTFlexIOCodec, CommandsThatCannotBeReadAreRefused) {
    FlexIOErrorLog errorLog;
    const CQZTFlexIOCodec codec(errorLog);
    char out[64];
    ErrorCounts errors(errorLog, kCodes);
    // These refusals come with no codec registered at all: a null command logs 114, a
    // one-character or a 70000-character command logs 115.
    EXPECT_EQ(codec.Encode(nullptr, 4, out, sizeof out, nullptr), CQZTFlexIOCodec::kEncodeNullCommand);
    EXPECT_EQ(errors.Logged(114), 1);
    EXPECT_EQ(codec.Encode("0", 1, out, sizeof out, nullptr), CQZTFlexIOCodec::kEncodeBadCommand);
    EXPECT_EQ(errors.Logged(115), 1);
    const std::string huge(70000, 'A');
    EXPECT_EQ(codec.Encode(huge.data(), unsigned(huge.size()), out, sizeof out, nullptr),
              CQZTFlexIOCodec::kEncodeBadCommand);
    EXPECT_EQ(errors.Logged(115), 2);

    CQZTFlexIOPacket packet;
    // EncodeToPacket logs 114 as Encode does, plus 118, and leaves the fresh packet empty.
    EXPECT_EQ(codec.EncodeToPacket(nullptr, 4, &packet), CQZTFlexIOCodec::kEncodeNullCommand);
    EXPECT_EQ(errors.Logged(114), 2);
    EXPECT_EQ(errors.Logged(118), 1);
    EXPECT_EQ(packet.GetLength(), 0);
}

TEST(CQZTFlexIOCodec, EncodeFramesTheCodecsPayload) {
    FlexIOErrorLog errorLog;
    CQZTFlexIOCodec codec(errorLog);
    ASSERT_TRUE(codec.RegisterCodec(0x0A, std::make_unique<EchoCodec>()));
    ASSERT_TRUE(codec.RegisterCodec(0xFF, std::make_unique<EchoCodec>()));
    // 2040 payload bytes make the largest frame, 2048 bytes; all of them are 02, so payload bytes
    // must not be taken for sync bytes.
    const std::string longest(2040, '\x02');
    struct Case {
        std::string command;
        std::string frame;
    };
    // The id's hex digits may be either case: "0aA" and "0AA" make the same frame.
    const Case cases[] = {
        {"0AA", std::string("\x02\x99\x66\x0A\x05\x00\x41\x4E\x03", 9)},
        {"0aA", std::string("\x02\x99\x66\x0A\x05\x00\x41\x4E\x03", 9)},
        {"0A", CodecFrame(0x0A, "")},
        {"FF\x03\x02\x99\x66 any bytes", CodecFrame(0xFF, "\x03\x02\x99\x66 any bytes")},
        {"ff" + longest, CodecFrame(0xFF, longest)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.substr(0, 16));
        // Prefilled with 5A so a byte written past the frame shows up at out[frame size].
        std::vector<char> out(2100, '\x5A');
        int length = -1;
        EXPECT_EQ(codec.Encode(c.command.data(), unsigned(c.command.size()), out.data(), unsigned(out.size()),
                               &length),
                  CQZTFlexIOCodec::kEncoded);
        EXPECT_EQ(length, int(c.frame.size()));
        EXPECT_EQ(std::string(out.data(), c.frame.size()), c.frame);
        EXPECT_EQ(out[c.frame.size()], '\x5A');

        CQZTFlexIOPacket packet;
        EXPECT_EQ(codec.EncodeToPacket(c.command.data(), uint16_t(c.command.size()), &packet),
                  CQZTFlexIOCodec::kEncoded);
        EXPECT_EQ(PacketBytes(packet), c.frame);
        EXPECT_EQ(packet.GetType(), PACKET_BLOCK_ENCODED);
    }
    char out[16];
    // No codec for 0B, so kEncodeNoCodec even though other ids are registered.
    EXPECT_EQ(codec.Encode("0BA", 3, out, sizeof out, nullptr), CQZTFlexIOCodec::kEncodeNoCodec);
}

TEST(CQZTFlexIOCodec, EncodeNeverWritesBeyondTheGivenRoom) {
    FlexIOErrorLog errorLog;
    CQZTFlexIOCodec codec(errorLog);
    codec.RegisterCodec(0x01, std::make_unique<EchoCodec>());
    codec.RegisterCodec(0x02, std::make_unique<OverreportingCodec>());
    codec.RegisterCodec(0x03, std::make_unique<FailingCodec>());
    ErrorCounts errors(errorLog, kCodes);

    // "01hello" makes a frame of 13 bytes.
    std::vector<char> out(32, '\x5A');
    // Room of exactly 13 succeeds: 8 bytes of framing plus 5 of payload.
    EXPECT_EQ(codec.Encode("01hello", 7, out.data(), 13, nullptr), CQZTFlexIOCodec::kEncoded);
    EXPECT_EQ(std::string(out.data(), 13), CodecFrame(0x01, "hello"));
    EXPECT_EQ(out[13], '\x5A');
    EXPECT_EQ(errors.Total(), 0);

    // One byte less leaves the codec room for 4 payload bytes, so the codec refuses.
    std::fill(out.begin(), out.end(), '\x5A');
    EXPECT_EQ(codec.Encode("01hello", 7, out.data(), 12, nullptr), EchoCodec::kNoRoom);
    EXPECT_EQ(errors.Logged(116), 1);
    // Room 7 cannot hold even an empty frame's 8 bytes; this and a null buffer get the registry's
    // own kEncodeNoRoom, not the codec's code.
    EXPECT_EQ(codec.Encode("01", 2, out.data(), 7, nullptr), CQZTFlexIOCodec::kEncodeNoRoom);
    EXPECT_EQ(codec.Encode("01", 2, nullptr, 64, nullptr), CQZTFlexIOCodec::kEncodeNoRoom);
    // The over-reported 13 bytes exceed the 12 the codec was offered (20 - 8), so the registry
    // refuses the result.
    EXPECT_EQ(codec.Encode("02", 2, out.data(), 20, nullptr), CQZTFlexIOCodec::kEncodeNoRoom);
    EXPECT_EQ(errors.Logged(116), 4);
    // None of the four failures wrote a byte, header included.
    EXPECT_EQ(out, std::vector<char>(32, '\x5A'));

    // 2041 payload bytes would make a frame beyond a packet.
    const std::string tooLong = "01" + std::string(2041, 'x');
    CQZTFlexIOPacket packet;
    packet.SetData("keep", 4, PACKET_ZEPH);
    // The codec is offered room for at most 2040 payload bytes, one less than asked, so
    // EchoCodec's own kNoRoom comes back.
    EXPECT_EQ(codec.EncodeToPacket(tooLong.data(), uint16_t(tooLong.size()), &packet), EchoCodec::kNoRoom);
    EXPECT_EQ(codec.EncodeToPacket("02", 2, &packet), CQZTFlexIOCodec::kEncodeNoRoom);
    EXPECT_EQ(codec.EncodeToPacket("03", 2, &packet), 7);
    EXPECT_EQ(codec.EncodeToPacket("01", 2, nullptr), CQZTFlexIOCodec::kEncodeNoRoom);
    EXPECT_EQ(errors.Logged(116), 8);
    // Each of the four EncodeToPacket failures logs both 116 and 118, and the packet keeps its
    // bytes and type.
    EXPECT_EQ(errors.Logged(118), 4);
    EXPECT_EQ(PacketBytes(packet), "keep");
    EXPECT_EQ(packet.GetType(), PACKET_ZEPH);
}

TEST(CQZTFlexIOCodec, DecodeChecksTheFrameBeforeItsCodecRuns) {
    FlexIOErrorLog errorLog;
    CQZTFlexIOCodec codec(errorLog);
    auto echo = std::make_unique<EchoCodec>();
    EchoCodec& echoRef = *echo;
    codec.RegisterCodec(0x0A, std::move(echo));

    const std::string good = CodecFrame(0x0A, "hello");
    std::string badCheck = good;
    // Index 11 is the check byte of a frame with a 5-byte payload (6 + 5).
    badCheck[11] = char(badCheck[11] ^ 1);
    struct Case {
        const char* what;
        std::string frame;
        int result;
        int error;  // 0: none
        std::string decoded;
    };
    // Four bytes are too short and five hold no payload; a missing codec logs no error; bytes
    // after the declared length are ignored, since the length field, not the buffer size, bounds
    // the payload.
    const Case cases[] = {
        {"4 bytes", good.substr(0, 4), CQZTFlexIOCodec::kDecodeTooShort, 103, ""},
        {"5 bytes", good.substr(0, 5), CQZTFlexIOCodec::kDecodeNoPayload, 104, ""},
        {"empty payload", CodecFrame(0x0A, ""), CQZTFlexIOCodec::kDecodeNoPayload, 104, ""},
        {"wrong check byte", badCheck, CQZTFlexIOCodec::kDecodeBadCheckByte, 105, ""},
        // Cut before its check byte: the byte read in its place is a payload byte.
        {"frame longer than its buffer", good.substr(0, 11), CQZTFlexIOCodec::kDecodeBadCheckByte, 105, ""},
        {"no codec for the id", CodecFrame(0x0B, "hello"), CQZTFlexIOCodec::kDecodeNoCodec, 0, ""},
        {"frame", good, 0, 0, "hello"},
        {"bytes after the frame are not payload", good + "\x02\x99trailing", 0, 0, "hello"},
        {"one payload byte", CodecFrame(0x0A, "\x03"), 0, 0, "\x03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Exactly as many bytes as the frame, so a read beyond them is caught by the sanitizers.
        auto frame = std::make_unique<char[]>(c.frame.size());
        std::memcpy(frame.get(), c.frame.data(), c.frame.size());
        ErrorCounts errors(errorLog, kCodes);
        echoRef.decodedLength = -1;
        char out[64] = {};
        EXPECT_EQ(codec.Decode(frame.get(), unsigned(c.frame.size()), out, sizeof out), c.result);
        EXPECT_EQ(errors.Total(), c.error == 0 ? 0 : 1);
        if (c.error != 0) {
            EXPECT_EQ(errors.Logged(c.error), 1);
        }
        // The codec must not run after any failed check, and on success sees exactly the payload
        // length.
        EXPECT_EQ(echoRef.decodedLength, c.result == 0 ? int(c.decoded.size()) : -1);
        EXPECT_EQ(std::string(out, c.decoded.size()), c.decoded);
    }

    ErrorCounts errors(errorLog, kCodes);
    EXPECT_EQ(codec.Decode(nullptr, 9, nullptr, 0), CQZTFlexIOCodec::kDecodeNullFrame);
    EXPECT_EQ(errors.Logged(120), 1);
    // A valid frame with no output room reaches the codec, whose kNoRoom comes back.
    EXPECT_EQ(codec.Decode(good.data(), unsigned(good.size()), nullptr, 0), EchoCodec::kNoRoom);
}

TEST(CQZTFlexIOCodec, EncodedFramesComeBackThroughTheBlockFramer) {
    FlexIOErrorLog errorLog;
    CQZTFlexIOCodec codec(errorLog);
    codec.RegisterCodec(0x42, std::make_unique<EchoCodec>());
    // The payload holds sync bytes, an end byte and 1500 bytes of 02, so the framer has to go by
    // the length field to find the frame's end.
    const std::string payload = std::string("\x02\x99\x66\x03", 4) + std::string(1500, '\x02');
    const std::string command = "42" + payload;
    CQZTFlexIOPacket sent;
    ASSERT_EQ(codec.EncodeToPacket(command.data(), uint16_t(command.size()), &sent),
              CQZTFlexIOCodec::kEncoded);

    CQZTFlexIOByteStreamProc framer(1);
    const std::string stream = "noise" + PacketBytes(sent) + "more";
    // The first Feed ends 95 bytes into the frame, after the 5 bytes of noise.
    framer.Feed(stream.data(), 100);
    framer.Feed(stream.data() + 100, int(stream.size() - 100));
    std::vector<CQZTFlexIOPacket> blocks;
    while (framer.HasPacket()) {
        CQZTFlexIOPacket packet;
        framer.PopPacket(packet);
        if (packet.GetType() == PACKET_BLOCK) blocks.push_back(packet);
    }
    // The noise before and after yields no block.
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].GetName(), "42");
    // Larger than the 1504-byte payload, so the codec has room.
    std::vector<char> record(2056);
    EXPECT_EQ(codec.DecodePacket(blocks[0], record.data(), int(record.size())), 0);
    EXPECT_EQ(std::string(record.data(), payload.size()), payload);
}

TEST(CQZTFlexIOCodec, RegistryOwnsItsCodecs) {
    FlexIOErrorLog errorLog;
    int alive = 0;
    {
        CQZTFlexIOCodec codec(errorLog);
        EXPECT_FALSE(codec.RegisterCodec(0x01, nullptr));
        codec.RegisterCodec(0x01, std::make_unique<CountedCodec>(&alive));
        codec.RegisterCodec(0x02, std::make_unique<CountedCodec>(&alive));
        EXPECT_EQ(alive, 2);
        // Replacing a codec deletes the one it replaces.
        codec.RegisterCodec(0x01, std::make_unique<EchoCodec>());
        EXPECT_EQ(alive, 1);
        char out[16];
        EXPECT_EQ(codec.Encode("01ab", 4, out, sizeof out, nullptr), CQZTFlexIOCodec::kEncoded);
    }
    // Leaving scope deleted the remaining registered codec too.
    EXPECT_EQ(alive, 0);
}

}  // namespace
