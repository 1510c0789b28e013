#include "loaders/tables/BootLoaderErrorText.h"

#include "message/TextHelpers.h"

const std::array<const char*, 11> g_bootLoaderErrorTexts = {
    "'Ping Target Error', Negative response to the PING command; it might have been something other than "
    "BOOT1 "
    "or BOOT2.",
    "'Invalid Baud', Could not change to the new baud rate, likely not one of 1200, 2400, 4800, 9600, 19200, "
    "38400, 57600, 115200.",
    "'Set up address range error', The ROM-based boot loader thinks we are trying to downline load over its "
    "ROM "
    "image.",
    "'Load Data Error', A 'load data buffer' command specified an out-of-range address.",
    "'Max address inconsistent', After loading, while preparing for the CRC check, the loaded data range did "
    "not "
    "match the specified data range.",
    "'Bad CRC', When calculating the CRC, the sent value did not match the calculated one.",
    "'Erase Flash Error', Unable to complete erasing flash.",
    "'Write Flash Error', Unable to complete writing flash.",
    "'Reset Error', no additional information available.",
    "'Software compatibility Error', This version of the firmware is not compatible with the current "
    "revision of "
    "the hardware.",
    "'Firmware Not Compatible With This Product', This firmware will not work properly with this hardware.",
};

std::string BootLoaderErrorText(uint32_t code) {
    if (code < g_bootLoaderErrorTexts.size()) return g_bootLoaderErrorTexts[code];
    if (code == 100)
        return "'SubID Error', Boot loader received a command other than: Ping, Baud, Setup, LoadData, "
               "ChkCrc, Prog";
    return FormatString("'SubID Error', Boot loader detected an undefined ID value: 0x%X", unsigned(code));
}
