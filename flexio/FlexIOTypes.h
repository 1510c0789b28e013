#pragma once
// Packet types, device states, framer kinds and result codes shared across the I/O layer.

enum FlexIOPacketType : int {
    PACKET_RAW = -1,
    PACKET_BLOCK = 0,
    PACKET_BLOCK_ENCODED = 1,
    PACKET_ZEPH = 3,
    PACKET_NMEA = 4,
    PACKET_KD7730 = 5,
};

enum FlexIODeviceState : int {
    DEVICE_CONFIGURED = 0,
    DEVICE_OPENING = 1,
    DEVICE_OPEN = 2,
    DEVICE_DATA_READY = 3,
    DEVICE_BAD_CONFIG = -1,
    DEVICE_CLOSING = -2,
    DEVICE_CLOSED = -3,
    DEVICE_ERROR = -4,
    DEVICE_END_OF_FILE = -7,
};

enum FlexIOParserKind : int {
    PARSER_BYTESTREAM = 0,
    PARSER_ZEPH = 1,
    PARSER_KD7730 = 2,
};

// Results of device and manager operations.
inline constexpr int FLEXIO_DONE = 3;
inline constexpr int FLEXIO_PACKETS_READY = 50;
inline constexpr int FLEXIO_NO_FILE = -3;
inline constexpr int FLEXIO_FAILED = -4;
inline constexpr int FLEXIO_NO_SUCH_DEVICE = -5;
inline constexpr int FLEXIO_NO_RAW = -9;
