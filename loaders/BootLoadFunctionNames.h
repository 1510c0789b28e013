#pragma once
// The names a loader's trace gives a boot-loader block by its function code: as sent, and as
// received.

#include <cstdint>

const char* BootLoadSendName(uint8_t function);
const char* BootLoadReceiveName(uint8_t function);
