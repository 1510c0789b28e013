#pragma once
// What the phases of one single-image upload share: the user's choices, the board the image is
// for, the link it goes through (a port reply may change it), the window of blocks in flight,
// the image's address range, the boot loader addressed and the S-record block size.

#include <cstdint>

#include "loaders/BootLoadProtocol.h"
#include "loaders/FirmwareLoadOptions.h"

struct BootLoadSetup {
    enum class Target : uint8_t { kRed5 = 0, kGnss = 1, kPio = 2 };
    enum FirmwareLinkType {
        kSerialBaudChangeable = 0,
        kUsb = 1,
        kBluetooth = 2,
        kEthernet = 3,
        kSerialBaudKept = 4
    };

    static constexpr uint32_t kBootBlockOneAddress = 0xFFF00000;

    // Board, link and window from the choices and the receiver port.
    explicit BootLoadSetup(FirmwareLoadOptions choices);

    bool IoBoard() const { return target == Target::kPio; }
    // The image is boot block 1 itself, loaded through boot loader 2.
    bool IsBootBlockOne() const { return lowestAddress == kBootBlockOneAddress; }
    // "BOOT1" or "BOOT2" by bootIndex.
    const char* BootName() const;

    FirmwareLoadOptions options;
    Target target = Target::kRed5;
    int link = kSerialBaudChangeable;
    int window = 1;
    // The image's S3 data, highest the last byte.
    uint32_t lowestAddress = 0xFFFFFFFF;
    uint32_t highestAddress = 0;
    // Software type the pings address: 0 boot block 1, 1 boot block 2.
    int bootIndex = 0;
    int blockThreshold = BootLoadProtocol::kShortBlockThreshold;
};
