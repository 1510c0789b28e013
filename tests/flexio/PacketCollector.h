#pragma once
// Collects what a device's data callback delivers, for tests; the callback runs on the device
// thread, the waits on the test's.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "flexio/CQZTFlexIODevice.h"
#include "tests/support/WaitUntil.h"

struct CollectedPacket {
    int deviceId;
    int sourceId;
    int type;
    std::string bytes;
};

class PacketCollector {
  public:
    // The callback returns result, for tests of how a device takes a refusing callback.
    FlexIODataCallback Callback(int result = 0) {
        return [this, result](int deviceId, CQZTFlexIOPacket* packet) {
            std::lock_guard lock(mutex_);
            if (packet != nullptr) {
                packets_.push_back({deviceId, packet->GetSourceId(), packet->GetType(),
                                    std::string(packet->GetData(), packet->GetLength())});
                bytes_ += packets_.back().bytes;
            }
            changed_.notify_all();
            return result;
        };
    }

    bool WaitForPackets(size_t count, int timeoutMs) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return packets_.size() >= count; });
    }
    bool WaitForBytes(size_t count, int timeoutMs) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return bytes_.size() >= count; });
    }
    // Waits until count packets hold exactly these bytes.
    bool WaitForPacket(const std::string& bytes, int timeoutMs, size_t count = 1) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            size_t found = 0;
            for (const CollectedPacket& p : packets_) {
                if (p.bytes == bytes) ++found;
            }
            return found >= count;
        });
    }
    std::vector<CollectedPacket> Packets() {
        std::lock_guard lock(mutex_);
        return packets_;
    }
    std::string Bytes() {
        std::lock_guard lock(mutex_);
        return bytes_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        packets_.clear();
        bytes_.clear();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<CollectedPacket> packets_;
    std::string bytes_;
};

// Checks the packets of a burst of frames of one output mixed with NMEA sentences and replies:
// every packet from sourceId, every frame (starting with frameName) a ZEPH packet of frameSize
// bytes, every NMEA packet the sentence nmea. Counts frames, NMEA packets and replies (reply, or a
// line starting with [VERSION]) into the three counters.
inline void TallyBurst(const std::vector<CollectedPacket>& packets, int sourceId,
                       const std::string& frameName, size_t frameSize, const std::string& nmea,
                       const std::string& reply, int* frames, int* nmeaPackets, int* replies) {
    *frames = *nmeaPackets = *replies = 0;
    for (const CollectedPacket& p : packets) {
        EXPECT_EQ(p.sourceId, sourceId);
        if (p.bytes.rfind(frameName, 0) == 0) {
            ++*frames;
            EXPECT_EQ(p.type, PACKET_ZEPH);
            EXPECT_EQ(p.bytes.size(), frameSize);
        } else if (p.type == PACKET_NMEA) {
            ++*nmeaPackets;
            EXPECT_EQ(p.bytes, nmea);
        } else if (p.bytes == reply || p.bytes.rfind("[VERSION]", 0) == 0) {
            ++*replies;
        }
    }
}
