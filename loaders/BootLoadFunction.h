#pragma once
// Function codes of the boot loader's upload blocks, the web-page upload's codes and the
// keywords their frames travel under.

#include <cstdint>

enum BootLoadFunction : uint8_t {
    ZB_PingCmd = 1,
    ZB_PingRep = 2,
    ZB_BaudCmd = 3,
    ZB_BaudRep = 4,
    ZB_SetupCmd = 5,
    ZB_SetupRep = 6,
    ZB_LoadCmd = 7,
    ZB_LoadRep = 8,
    ZB_ChkCrcCmd = 9,
    ZB_ChkCrcRep = 10,
    ZB_ProgCmd = 11,
    ZB_ProgRep = 12,
    ZB_EraseCmd = 13,
    ZB_EraseRep = 14,
    ZB_WriteFCmd = 15,
    ZB_WriteFRep = 16,
    ZB_ResetCmd = 17,
    ZB_ResetRep = 18,
    ZB_Working = 19,
};

enum WebLoadFunction : uint8_t {
    WEB_PingCmd = 1,
    WEB_PingRep = 2,
    WEB_SetupCmd = 3,
    WEB_SetupRep = 4,
    WEB_DataCmd = 5,
    WEB_DataRep = 6,
    WEB_ChkCrcCmd = 7,
    WEB_ChkCrcRep = 8,
    WEB_WriteCmd = 9,
    WEB_WriteRep = 10,
    WEB_PingRepWide = 11,
};

inline constexpr const char* kBootLoadKeyword = "[BOOTLOADB]";
inline constexpr const char* kBootLoadPioKeyword = "[BOOTLOADPIOB]";
inline constexpr const char* kWebLoadKeyword = "[WEBLOADB]";
inline constexpr const char* kBulkLoadKeyword = "[LOADBULKB]";

// Most data bytes one block carries.
inline constexpr uint32_t kMaxBlockData = 2048;
