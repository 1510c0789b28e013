#include "loaders/BootLoaderErrorTitles.h"

#include <iterator>

namespace {

const char* const g_bootLoaderErrorTitles[] = {
    "Ping Target Error",
    "Invalid Baud",
    "Set up address range error",
    "Load Data Error",
    "Max address inconsistent",
    "Bad CRC",
    "Erase Flash Error",
    "Write Flash Error",
    "Reset Error",
    "Software compatibility Error",
    "Firmware Not Compatible With This Product",
};

}  // namespace

const char* BootLoaderErrorTitle(uint32_t code) {
    if (code < std::size(g_bootLoaderErrorTitles)) return g_bootLoaderErrorTitles[code];
    return code == 100 ? "SubID Error" : nullptr;
}
