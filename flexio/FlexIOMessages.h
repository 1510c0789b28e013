#pragma once
// Window messages of the I/O layer.

#include <cstdint>
#include <string>

#include "flexio/FlexIODeviceEvent.h"
#include "platform/MessagePayload.h"

// Posted with a heap CQZTFlexIOPacket as payload, owned by the receiving window.
inline constexpr uint32_t WM_FLEXIO_PACKET = 0x464;
// Sent to every event window after a command went out: wParam the byte count, lParam the text.
// A command sent from another thread than the UI thread is posted instead, with the text in a
// FlexIOCommandText payload that lParam points into.
inline constexpr uint32_t WM_FLEXIO_COMMAND_SENT = 0x465;
// Posted to every event window after a device opened, closed or failed: wParam the device id,
// lParam a FlexIOConnectionEvent, and a FlexIOConnectionInfo payload saying which role and
// channel and why.
inline constexpr uint32_t WM_FLEXIO_CONNECTION = 0x7E8;

enum FlexIOConnectionEvent : int {
    FLEXIO_SERIAL_CLOSED = 0,
    FLEXIO_SERIAL_OPENED = 1,
    FLEXIO_LOG_CLOSED = 2,
    FLEXIO_LOG_OPENED = 3,
    FLEXIO_PLAYBACK_CLOSED = 4,
    FLEXIO_PLAYBACK_OPENED = 5,
    FLEXIO_ETHERNET_CLOSED = 6,
    FLEXIO_ETHERNET_OPENED = 7,
    // A device failed or ended by itself; its role is closed when the event is posted.
    FLEXIO_SERIAL_FAILED = 8,     // hung up, unplugged, write failed
    FLEXIO_LOG_FAILED = 9,        // write failed (disk full): the log ends at the last whole packet
    FLEXIO_PLAYBACK_ENDED = 10,   // end of the played-back file
    FLEXIO_PLAYBACK_FAILED = 11,  // read failed
    FLEXIO_ETHERNET_FAILED = 12,  // connect failed, peer closed, write failed
};

enum FlexIOConnectionRole : int {
    FLEXIO_ROLE_SERIAL = 0,
    FLEXIO_ROLE_LOG = 1,
    FLEXIO_ROLE_PLAYBACK = 2,
    FLEXIO_ROLE_ETHERNET = 3,
};

// The payload of WM_FLEXIO_CONNECTION.
struct FlexIOConnectionInfo : MessagePayload {
    int deviceId = -1;
    int event = FLEXIO_SERIAL_CLOSED;
    FlexIOConnectionRole role = FLEXIO_ROLE_SERIAL;
    int channel = -1;  // serial and log channel 0-3; -1 for playback and network
    // Set on the failure events: what the device reported, its errno and the system's text.
    int cause = 0;  // a FlexIODeviceEventKind, 0 for an open or close asked for by a caller
    int error = 0;
    std::string text;
};

// The payload of a posted WM_FLEXIO_COMMAND_SENT.
struct FlexIOCommandText : MessagePayload {
    std::string text;
};

enum FlexIODeviceType : int {
    FLEXIO_DEVICE_COMPORT = 0,
    FLEXIO_DEVICE_FILE = 1,
    FLEXIO_DEVICE_POLLINGPORT = 2,
    FLEXIO_DEVICE_ETHERNET = 4,
};

// How a subscription is delivered; windows are posted a heap copy of each packet.
enum FlexIOCallbackKind : int {
    CALLBACK_POST_PACKET = 3,
};
