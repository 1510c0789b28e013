#pragma once
// Helpers for framer tests: packets as comparable values, feeding in chunks, and the check that a
// framer gives the same packets however its input is split across Feed calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/CQZTFlexIOStreamProc.h"
#include "flexio/FlexIOTypes.h"

namespace framer_test {

struct Packet {
    int type;
    std::string bytes;
    std::string name;
    int sourceId;

    bool operator==(const Packet&) const = default;
};

// Printable bytes as they are, the others as \xNN, so text frames and binary ones both read.
inline void PrintTo(const Packet& p, std::ostream* os) {
    *os << "{type " << p.type << ", " << p.bytes.size() << " bytes \"";
    for (size_t i = 0; i < p.bytes.size() && i < 48; ++i) {
        const unsigned char c = static_cast<unsigned char>(p.bytes[i]);
        if (c >= 0x20 && c < 0x7F) {
            *os << char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            *os << hex;
        }
    }
    *os << (p.bytes.size() > 48 ? "...\"" : "\"") << ", name \"" << p.name << "\", source " << p.sourceId
        << "}";
}

inline Packet Take(const CQZTFlexIOPacket& p) {
    return {p.GetType(), std::string(p.GetData(), p.GetLength()), p.GetName(), p.GetSourceId()};
}

inline std::vector<Packet> Drain(CQZTFlexIOStreamProc& framer) {
    std::vector<Packet> packets;
    while (framer.HasPacket()) {
        CQZTFlexIOPacket packet;
        framer.PopPacket(packet);
        packets.push_back(Take(packet));
    }
    return packets;
}

// Feeds each chunk in its own call and takes the packets out after every call. A call must
// return FLEXIO_PACKETS_READY exactly when it finished a packet; a mismatch is put in *error.
inline std::vector<Packet> FeedChunks(CQZTFlexIOStreamProc& framer,
                                      const std::vector<std::string_view>& chunks, std::string* error) {
    std::vector<Packet> packets;
    for (size_t i = 0; i < chunks.size(); ++i) {
        const int result = framer.Feed(chunks[i].data(), int(chunks[i].size()));
        const std::vector<Packet> made = Drain(framer);
        packets.insert(packets.end(), made.begin(), made.end());
        const int expected = made.empty() ? 0 : FLEXIO_PACKETS_READY;
        if (result != expected && error->empty()) {
            *error = "call " + std::to_string(i) + " of " + std::to_string(chunks.size()) + " returned " +
                     std::to_string(result);
        }
    }
    return packets;
}

// Raw bytes are handed out at the end of every call, so feeding in chunks cuts a raw run where the
// chunks end; adjacent raw packets are joined before such feeds are compared.
inline std::vector<Packet> JoinRaw(const std::vector<Packet>& packets) {
    std::vector<Packet> joined;
    for (const Packet& p : packets) {
        if (p.type == PACKET_RAW && !joined.empty() && joined.back().type == PACKET_RAW) {
            joined.back().bytes += p.bytes;
        } else {
            joined.push_back(p);
        }
    }
    return joined;
}

using FramerMaker = std::function<std::unique_ptr<CQZTFlexIOStreamProc>()>;

// An input and the packets it gives when fed in one call.
struct Vector {
    std::string what;
    std::string input;
    std::vector<Packet> expected;
};

// The input fed in one call must give exactly the expected packets; fed one byte at a time and
// split in two at every position it must give them too, once neighbouring raw packets are joined.
inline void ExpectSameHoweverSplit(const FramerMaker& make, std::string_view input,
                                   const std::vector<Packet>& expected) {
    std::string error;
    {
        auto framer = make();
        EXPECT_EQ(FeedChunks(*framer, {input}, &error), expected) << "fed whole";
        EXPECT_EQ(error, "") << "fed whole";
    }
    const std::vector<Packet> joined = JoinRaw(expected);
    {
        auto framer = make();
        std::vector<std::string_view> bytes;
        for (size_t i = 0; i < input.size(); ++i) bytes.push_back(input.substr(i, 1));
        EXPECT_EQ(JoinRaw(FeedChunks(*framer, bytes, &error)), joined) << "fed one byte at a time";
        EXPECT_EQ(error, "") << "fed one byte at a time";
    }
    for (size_t split = 1; split < input.size(); ++split) {
        auto framer = make();
        const auto packets =
            JoinRaw(FeedChunks(*framer, {input.substr(0, split), input.substr(split)}, &error));
        if (packets != joined || !error.empty()) {
            EXPECT_EQ(packets, joined) << "split after byte " << split;
            EXPECT_EQ(error, "") << "split after byte " << split;
            break;
        }
    }
}

inline void ExpectVectorsSameHoweverSplit(const FramerMaker& make, const std::vector<Vector>& vectors) {
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.what);
        ExpectSameHoweverSplit(make, v.input, v.expected);
    }
}

// A frame fed in two calls, the first ending after its first `at` bytes: only the second call
// finishes it, into exactly framed.
inline void ExpectFinishedByTheCallThatEndsIt(CQZTFlexIOStreamProc& framer, std::string_view frame, int at,
                                              const Packet& framed) {
    EXPECT_EQ(framer.Feed(frame.data(), at), 0);
    EXPECT_FALSE(framer.HasPacket());
    EXPECT_EQ(framer.Feed(frame.data() + at, int(frame.size()) - at), FLEXIO_PACKETS_READY);
    EXPECT_EQ(Drain(framer), std::vector<Packet>{framed});
}

// framer was made with source id 3 and is fed a frame, then its first 5 bytes; the source id
// becomes 9 before the rest. Each packet must carry the id of the call that finished it; framed is
// the frame's packet but for that id.
inline void ExpectSourceIdOfTheCallThatFinishes(CQZTFlexIOStreamProc& framer, const std::string& frame,
                                                Packet framed) {
    const std::string first = frame + frame.substr(0, 5);
    framer.Feed(first.data(), int(first.size()));
    framer.SetSourceId(9);
    framer.Feed(frame.data() + 5, int(frame.size() - 5));
    const std::vector<Packet> packets = Drain(framer);
    ASSERT_EQ(packets.size(), 2u);
    framed.sourceId = 3;
    EXPECT_EQ(packets[0], framed);
    framed.sourceId = 9;
    EXPECT_EQ(packets[1], framed);
}

// An input fed in one call, and the tail of it the framer still gathers when the call returns.
struct FlushCase {
    std::string what;
    std::string input;
    std::string held;
};

// After each case's input, Flush hands out just the held tail, as one raw packet of sourceId, and
// a second Flush nothing; the framer then frames next into exactly framedNext.
inline void ExpectFlushHandsOutWhatIsHeld(const FramerMaker& make, int sourceId,
                                          const std::vector<FlushCase>& cases, std::string_view next,
                                          const Packet& framedNext) {
    for (const FlushCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto framer = make();
        framer->Feed(c.input.data(), int(c.input.size()));
        Drain(*framer);

        framer->Flush();
        const std::vector<Packet> expected = c.held.empty()
                                                 ? std::vector<Packet>{}
                                                 : std::vector<Packet>{{PACKET_RAW, c.held, "00", sourceId}};
        EXPECT_EQ(Drain(*framer), expected);
        framer->Flush();
        EXPECT_FALSE(framer->HasPacket()) << "a second flush";

        EXPECT_EQ(framer->Feed(next.data(), int(next.size())), FLEXIO_PACKETS_READY);
        EXPECT_EQ(Drain(*framer), std::vector<Packet>{framedNext});
    }
}

// PopPacket with nothing finished must leave its output as it was.
inline void ExpectPopOnNothingLeavesTheOutputAlone(CQZTFlexIOStreamProc& framer) {
    CQZTFlexIOPacket out;
    out.SetData("keep", 4, PACKET_NMEA);
    framer.PopPacket(out);
    EXPECT_EQ(std::string(out.GetData(), out.GetLength()), "keep");
    EXPECT_EQ(out.GetType(), PACKET_NMEA);
}

// Cuts input into chunks of pseudo-random sizes from 1 to maxChunk.
inline std::vector<std::string_view> RandomChunks(std::string_view input, uint32_t seed, size_t maxChunk) {
    std::vector<std::string_view> chunks;
    uint32_t state = seed;
    for (size_t at = 0; at < input.size();) {
        state = state * 1664525u + 1013904223u;
        const size_t n = std::min(input.size() - at, size_t(state >> 8) % maxChunk + 1);
        chunks.push_back(input.substr(at, n));
        at += n;
    }
    return chunks;
}

// Fed in chunks of pseudo-random sizes up to each of maxChunks, stream must give expected once
// neighbouring raw packets are joined.
inline void ExpectSameInRandomChunks(const FramerMaker& make, std::string_view stream, uint32_t seed,
                                     const std::vector<size_t>& maxChunks,
                                     const std::vector<Packet>& expected) {
    for (size_t maxChunk : maxChunks) {
        auto framer = make();
        std::string error;
        EXPECT_EQ(JoinRaw(FeedChunks(*framer, RandomChunks(stream, seed, maxChunk), &error)), expected)
            << "chunks up to " << maxChunk;
        EXPECT_EQ(error, "");
    }
}

// n bytes of every value but those in excluded, so nothing built from them can start a frame.
inline std::string Filler(size_t n, int seed, std::string_view excluded) {
    std::string bytes;
    for (size_t i = 0; bytes.size() < n; ++i) {
        const char c = char((i * 37 + size_t(seed) * 101) & 0xFF);
        if (excluded.find(c) == std::string_view::npos) bytes += c;
    }
    return bytes;
}

inline std::string WithByte(std::string bytes, size_t at, char value) {
    bytes[at] = value;
    return bytes;
}

// Deterministic pseudo-random bytes.
class ByteSource {
  public:
    explicit ByteSource(uint32_t seed) : state_(seed) {}
    uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    std::string Bytes(size_t n) {
        std::string bytes;
        for (size_t i = 0; i < n; ++i) bytes += char(Next() & 0xFF);
        return bytes;
    }

  private:
    uint32_t state_;
};

}  // namespace framer_test
