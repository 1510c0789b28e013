#pragma once
// Window messages of the I/O layer.

#include <cstdint>

// Posted with a heap CQZTFlexIOPacket as payload, owned by the receiving window.
inline constexpr uint32_t WM_FLEXIO_PACKET = 0x464;
// Sent to every event window after a command went out: wParam the byte count, lParam the text.
inline constexpr uint32_t WM_FLEXIO_COMMAND_SENT = 0x465;
// Posted to every event window after a device opened or closed: wParam the device id,
// lParam a FlexIOConnectionEvent.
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
