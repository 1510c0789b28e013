#include "loaders/BootLoadFunctionNames.h"

#include "loaders/BootLoadFunction.h"

namespace {

// By function code 1 to 19.
const char* const kSendNames[] = {"Ping Command",
                                  "Ping Response",
                                  "Baud Command",
                                  "Baud Response",
                                  "Setup Command",
                                  "Setup Response",
                                  "Load Data Command",
                                  "Load Data Response",
                                  "Check CRC Command",
                                  "Check CRC Response",
                                  "Program Flash Command",
                                  "Program Flash Response",
                                  "Erase Flash Command",
                                  "Erase Flash Response",
                                  "Write Flash Command",
                                  "Write Flash Response",
                                  "Reset Command",
                                  "Resst Response",
                                  "...Working"};
const char* const kReceiveNames[] = {
    "Ping Cmd",          "Ping Rsp",          "Baud Cmd",        "Baud Rsp",        "Setup Cmd",
    "Setup Rsp",         "Load Data Cmd",     "Load Data Rsp",   "Check CRC Cmd",   "Check CRC Rsp",
    "Program Flash Cmd", "Program Flash Rsp", "Erase Flash Cmd", "Erase Flash Rsp", "Write Flash Cmd",
    "Write Flash Rsp",   "Reset Cmd",         "Reset Rsp",       "...Working"};

bool IsBootLoadFunction(uint8_t function) { return function >= ZB_PingCmd && function <= ZB_Working; }

}  // namespace

const char* BootLoadSendName(uint8_t function) {
    return IsBootLoadFunction(function) ? kSendNames[function - 1] : "Dunno";
}

const char* BootLoadReceiveName(uint8_t function) {
    return IsBootLoadFunction(function) ? kReceiveNames[function - 1] : "Received Dunno";
}
