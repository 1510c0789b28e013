#pragma once
// The states of the multi-image download, in the order of their numbers, which show in the trace.

struct UnifileState {
    enum Id : int {
        kNormalPing = 0,
        kNormalPing2,
        kInterMissionCom,
        kPingAfterChangeBaud,
        kIntermission,
        kInitStateMachine,
        kStateNone,
        kWaitVersion,
        kWaitPingBootloadA,
        kWaitPingBootloadB,
        kWaitBaud,
        kWaitPingBaud,
        kWaitSetup,
        kWaitLoadData,
        kWaitChkCrc,
        kWaitErase,
        kWaitWrite,
        kWaitReset,
        // A USB or network link the receiver's restart broke: closed, re-opened, pinged.
        kWaitLinkClosed,
        kWaitLinkReopened,
        kWaitLinkPing,
        kWaitPioReset,
        kSendFinalPioReset,
        kRetryThisImage,
        kRetryResetWait,
        kRetryPioResetWait,
    };
};
