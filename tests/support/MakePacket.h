#pragma once

#include <memory>
#include <string>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/FlexIOMessages.h"
#include "flexio/FlexIOTypes.h"
#include "platform/MessageRouter.h"

// A packet holding the bytes, of the given packet type.
inline CQZTFlexIOPacket MakePacket(const std::string& bytes, int type = PACKET_ZEPH) {
    CQZTFlexIOPacket packet;
    packet.SetData(bytes.data(), unsigned(bytes.size()), type);
    return packet;
}

// Posts the bytes to a window as one packet, as the I/O layer does for a name it subscribed; false
// when the router refused it.
inline bool PostPacket(MessageRouter& router, WindowHandle window, const std::string& bytes) {
    return router.PostMessage(window, WM_FLEXIO_PACKET, 0, 0,
                              std::make_unique<CQZTFlexIOPacket>(MakePacket(bytes)));
}
