#pragma once
// The user's choices for one firmware upload, and the receiver port they go through.

#include <cstdint>
#include <string>

struct FirmwareLoadOptions {
    std::string path;
    std::string targetText = "RED5";  // "RED5", "GNSS" or "PIO"
    uint8_t receiverPortId = 0;
    int chosenBaud = 115200;
    int bufferChoice = 0;  // 0 Auto, 1 Long, 2 Short
    int bootChoice = 0;    // 0 Auto, 1 Boot1, 2 Boot2
    int windowSize = 3;
    bool forceLoad = false;
    // The receiver port as the connection dialog opened it.
    std::string portName = "COM3";
    char parityLetter = 'N';
};
