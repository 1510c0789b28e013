#pragma once

#include <string>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/FlexIOTypes.h"

// A packet holding the bytes, of the given packet type.
inline CQZTFlexIOPacket MakePacket(const std::string& bytes, int type = PACKET_ZEPH) {
    CQZTFlexIOPacket packet;
    packet.SetData(bytes.data(), unsigned(bytes.size()), type);
    return packet;
}
