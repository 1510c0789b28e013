#include "loaders/UnifileStateNames.h"

#include <iterator>

namespace {

// In the order of the states' numbers.
const UnifileStateNames kStateNames[] = {
    {"move to: NormalPing       ", "NormalPing", "OnTimer PingReceiver     ", " - NormalPing      "},
    {"move to: ZephNormalPing2  ", "NormalPing2", "OnTimer PingReceiver2    ", " - NormalPing 2    "},
    {"move to: ZephInterMissionCOM", "InterMissionCOM", "OnTimer InterMissionCOM  ", " - Intermission COM"},
    {"move to: ZephNormalPingAfterChangeBaud", "NormalPingAfterChangeBaud", "OnTimer PingAfterChangeBaud",
     " - NormalPingAfterChangeBaud"},
    {"move to: Intermission     ", "Intermission", "OnTimer Intermission     ", " - Intermission    "},
    {"move to: InitStateMachine ", "InitStateMachine", "OnTimer InitStateMachine ", " - InitStateMachine"},
    {"move to: StateNone        ", "StateNone", "OnTimer StateNone        ", " - StateNone       "},
    {"move to: WaitVersion      ", "WaitVersion", "OnTimer WaitVersion      ", " - WaitVersion     "},
    {"move to: WaitPingBootloadA", "WaitPingBootloadA", "OnTimer WaitPingBootloadA", " - WaitPingBootloadA"},
    {"move to: WaitPingBootloadB", "WaitPingBootloadB", "OnTimer WaitPingBootloadB", " - WaitPingBootloadB"},
    {"move to: WaitBaud         ", "WaitBaud", "OnTimer WaitBaud         ", " - WaitBaud        "},
    {"move to: WaitPingBaud     ", "WaitPingBaud", "OnTimer WaitPingBaud     ", " - WaitPingBaud    "},
    {"move to: WaitSetup        ", "WaitSetup", "OnTimer WaitSetup        ", " - WaitSetup       "},
    {"move to: WaitLoadData     ", "WaitLoadData", "OnTimer WaitLoadData     ", " - WaitLoadData    "},
    {"move to: WaitChkCrc       ", "WaitChkCrc", "OnTimer WaitChkCrc       ", " - WaitChkCrc      "},
    {"move to: WaitErase        ", "WaitErase", "OnTimer WaitErase        ", " - WaitErase       "},
    {"move to: WaitWrite        ", "WaitWrite", "OnTimer WaitWrite        ", " - WaitWrite       "},
    {"move to: WaitReset        ", "WaitReset", "OnTimer WaitReset        ", " - WaitReset       "},
    {"move to: WaitUSBPortClose ", "WaitUSBPortClose", "OnTimer WaitUSBPortClose ", " - WaitUSBPortClose"},
    {"move to: WaitUSBPortOpen  ", "WaitUSBPortOpen", "OnTimer WaitUSBPortOpen  ", " - WaitUSBPortOpen "},
    {"move to: WaitPingUSBPort  ", "WaitPingUSBPort", "OnTimer WaitPingUSBPort  ", " - WaitPingUSBPort "},
    {"move to: WaitPIOReset     ", "WaitPIOReset", "OnTimer WaitPIOReset     ", " - WaitPIOReset    "},
    {"move to: SendFinalPioReset", "ZephSendFinalPioReset", "OnTimer SendFinalPioReset",
     " - SendFinalPioReset"},
    {"move to: RetryThisImage   ", "ZephRetryThisImage", "OnTimer ZephRetryThisImage", " - RetryThisImage"},
    {"move to: RetryResetWait   ", "ZephRetryResetWait", "OnTimer ZephRetryResetWait", " - UNKNOWN         "},
    {"move to: RetryPIOResetWait", "ZephRetryPIOResetWait", "OnTimer ZephRetryPIOResetWait",
     " - RetryPIOResetWait"},
};

const UnifileStateNames kUnknownState = {"move to: UNKNOWN          ", "UNKNOWN", "OnTimer UNKNOWN          ",
                                         " - UNKNOWN         "};

// By the event's number; 4 is no event.
const char* const kEventNames[] = {
    "ZephEventAuto",    "ZephEventShort",   "ZephEventLong",     "ZephGotBootLoadA",  "Unknown",
    "ZephGotPingReply", "ZephGotBaudReply", "ZephGotSetupReply", "ZephLoadDataReply", "ZephCheckCrcReply",
    "ZephEraseReply",   "ZephWriteReply",   "ZephGotVersion",    "ZephGotEOF"};

}  // namespace

const UnifileStateNames& UnifileStateNamesOf(int state) {
    if (state < 0 || state >= int(std::size(kStateNames))) return kUnknownState;
    return kStateNames[state];
}

const char* UnifileEventName(int event) {
    if (event < 0 || event >= int(std::size(kEventNames))) return "Unknown";
    return kEventNames[event];
}
