#pragma once
// What a device tells the manager about its link, from its own thread: a background connect
// that finished, a port or peer that went away, a failed read or write, the end of a playback.

#include <functional>
#include <string>

enum FlexIODeviceEventKind : int {
    DEVICE_EVENT_CONNECTED = 1,       // a link opened in the background is up
    DEVICE_EVENT_CONNECT_FAILED = 2,  // name lookup or connect failed
    DEVICE_EVENT_HUNG_UP = 3,         // the port went away (unplugged adapter, pty master closed)
    DEVICE_EVENT_PEER_CLOSED = 4,     // the network peer closed the link
    DEVICE_EVENT_READ_FAILED = 5,
    DEVICE_EVENT_WRITE_FAILED = 6,    // for a log: nothing is written after this
    DEVICE_EVENT_END_OF_PLAYBACK = 7,
};

struct FlexIODeviceEvent {
    int deviceId = 0;
    FlexIODeviceEventKind kind = DEVICE_EVENT_CONNECTED;
    int error = 0;      // errno, or 0
    std::string text;   // the system's text for error, or what happened
};

// Called on the device's thread; must not block on the UI thread.
using FlexIOEventCallback = std::function<void(const FlexIODeviceEvent&)>;
