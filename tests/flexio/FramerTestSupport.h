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

inline void PrintTo(const Packet& p, std::ostream* os) {
    *os << "{type " << p.type << ", " << p.bytes.size() << " bytes";
    for (size_t i = 0; i < p.bytes.size() && i < 24; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(p.bytes[i]));
        *os << hex;
    }
    *os << (p.bytes.size() > 24 ? " ..." : "") << ", name \"" << p.name << "\", source " << p.sourceId << "}";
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
