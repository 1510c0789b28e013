#include "loaders/BootLoadSetup.h"

#include <algorithm>
#include <utility>

#include "loaders/BootLoadWindowSlot.h"
#include "loaders/ReceiverPortId.h"

namespace {

const char* const kBootNames[] = {"BOOT1", "BOOT2", "NAV_PROG"};

}  // namespace

BootLoadSetup::BootLoadSetup(FirmwareLoadOptions choices) : options(std::move(choices)) {
    if (options.targetText == "GNSS") target = Target::kGnss;
    if (options.targetText == "PIO") target = Target::kPio;
    window = target == Target::kRed5 ? 1 : std::clamp(options.windowSize, 1, BootLoadWindowSlot::kSlots);
    const uint8_t p = options.receiverPortId;
    if (p >= 1 && p <= 6) {
        if (target == Target::kGnss)
            link = IsNavigationBoardPort(p) ? kSerialBaudChangeable : kSerialBaudKept;
        if (target == Target::kPio) link = IsIoBoardPort(p) ? kSerialBaudChangeable : kSerialBaudKept;
    } else if (p == 7) {
        link = kUsb;
    } else if (p == 8) {
        link = kBluetooth;
    } else if (p == 9 || p == 10) {
        link = kEthernet;
    }
}

const char* BootLoadSetup::BootName() const { return kBootNames[bootIndex]; }
