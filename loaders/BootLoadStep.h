#pragma once
// The states of the single-image upload, by what each waits for; the numbers show in the time-out
// texts. 12 is not used.

struct BootLoadStep {
    enum Id : int {
        kIdle = 0,
        kWaitVersion = 1,
        kWaitHandOver = 2,
        kWaitBootPing = 3,
        kWaitBaudReply = 4,
        kWaitPingAtNewBaud = 5,
        kWaitSetupReply = 6,
        kWaitLoadReply = 7,
        kWaitCrcReply = 8,
        kWaitEraseReply = 9,
        kWaitWriteReply = 10,
        kWaitResetReply = 11,
        kWaitUsbClosed = 13,
        kWaitUsbReopened = 14,
        kWaitUsbPing = 15,
        kWaitFinalReset = 16,
        kWaitCancelReset = 17,
    };
};
