#pragma once
// What a log is to be written while it has no file yet: the packets of its linked input (every
// input for -1), kept in order up to a cap in bytes. Once a packet does not fit, it and every
// later one are only counted, so what is kept is an unbroken start of the stream.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "flexio/CQZTFlexIODevice.h"
#include "flexio/CQZTFlexIOPacket.h"

class HeldOutputPackets {
  public:
    HeldOutputPackets(int linkedInputId, size_t capBytes)
        : linkedInputId_(linkedInputId), capBytes_(capBytes) {}

    // Keeps the packet when it comes from the linked input; true when it is the first one that did
    // not fit.
    bool Add(const CQZTFlexIOPacket& packet);
    // Writes what is kept to the output, oldest first.
    void WriteTo(CQZTFlexIODevice& output) const;

    uint64_t DroppedBytes() const { return droppedBytes_; }

  private:
    int linkedInputId_;
    size_t capBytes_;
    std::string bytes_;
    std::vector<uint16_t> lengths_;
    uint64_t droppedBytes_ = 0;
    bool full_ = false;
};
