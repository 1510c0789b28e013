#pragma once
// The states of the multi-image download, in the order of their numbers, which show in the trace,
// and the events a run of its state machine is asked with.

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
    // What a run of the state machine was asked with; only traced.
    enum Event : int {
        kEventAuto = 0,
        kEventShort,
        kEventLong,
        kGotBootLoadA,
        kGotPioPing,  // named "Unknown" in the trace
        kGotPingReply,
        kGotBaudReply,
        kGotSetupReply,
        kLoadDataReply,
        kCheckCrcReply,
        kEraseReply,
        kWriteReply,
        kGotVersion,
        kGotEof,
    };
};
