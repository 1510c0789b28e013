#pragma once
// What a multi-image download starts with: the file, the receiver's port the PC is on and the link's
// serial settings.

#include <cstdint>
#include <string>

struct UnifileDownloadSetup {
    std::string filePath;
    uint8_t portKind = 1;  // the receiver's port the PC is on: 1-6 serial, 7 USB, 8 Bluetooth, 9 UDP, 10 TCP
    int baud = 115200;     // the link's rate when the download opens
    std::string portName = "/dev/ttyUSB0";
    char parityLetter = 'N';
};
