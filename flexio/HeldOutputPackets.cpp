#include "flexio/HeldOutputPackets.h"

bool HeldOutputPackets::Add(const CQZTFlexIOPacket& packet) {
    if (linkedInputId_ != -1 && linkedInputId_ != packet.GetSourceId()) return false;
    const size_t length = packet.GetLength();
    if (!full_ && bytes_.size() + length <= capBytes_) {
        bytes_.append(packet.GetData(), length);
        lengths_.push_back(uint16_t(length));
        return false;
    }
    droppedBytes_ += length;
    const bool firstDropped = !full_;
    full_ = true;
    return firstDropped;
}

void HeldOutputPackets::WriteTo(CQZTFlexIODevice& output) const {
    CQZTFlexIOPacket packet;
    size_t offset = 0;
    for (const uint16_t length : lengths_) {
        // Packet by packet, so a log that fails part-way still ends at a whole one.
        packet.SetData(bytes_.data() + offset, length, PACKET_RAW);
        output.WritePacket(packet, nullptr);
        offset += length;
    }
}
