#pragma once
// Downloads the checked images of a multi-image file one after the other into the receiver's two
// boot loaders (navigation board "[BOOTLOADB]", I/O board "[BOOTLOADPIOB]"): a state machine whose
// timer period is set in every state, driven by the dialog's timer and the receiver's replies. Per
// image: ping until the receiver answers (searching the rate on a serial port), boot-loader
// hand-over, setup, the data in a window of blocks with resends, CRC check, erase, write, reset,
// and the wait for the receiver's return (closing and re-opening a USB or network link the restart
// breaks). A failed image is retried after resetting both boards where the port allows it. After a
// navigation-board image the I/O board is reset last. Qt-free; time from the injected clock.

#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "loaders/BootLoadProtocol.h"
#include "loaders/BootLoadReply.h"
#include "loaders/LoaderStateClock.h"
#include "loaders/LoaderStateTable.h"
#include "loaders/SRecordReader.h"
#include "loaders/UnifileDownloadHost.h"
#include "loaders/UnifileLinkReopen.h"
#include "loaders/UnifileState.h"
#include "loaders/UnifileWaits.h"
#include "loaders/tables/UnifileImageSelector.h"
#include "loaders/tables/UnifileImageTable.h"
#include "loaders/tables/UnifileTrace.h"
#include "loaders/tables/UnifileTraceSettings.h"
#include "platform/Clock.h"
#include "platform/UniqueFile.h"

struct UnifileDownloadSetup {
    std::string filePath;
    uint8_t portKind = 1;  // the receiver's port the PC is on: 1-6 serial, 7 USB, 8 Bluetooth, 9 UDP, 10 TCP
    int baud = 115200;     // the link's rate when the download opens
    std::string portName = "/dev/ttyUSB0";
    char parityLetter = 'N';
};

class UnifileDownloadEngine : private BootLoadProtocol::Report {
  public:
    using State = UnifileState::Id;
    using enum UnifileState::Id;
    // What a run of the state machine was asked with; only traced.
    enum Event {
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
    enum Link { kCom = 0, kUsb, kBluetooth, kEthernetUdp, kEthernetTcp, kComFixedBaud };
    enum Target { kRed5 = 0, kZeph, kPio };
    static constexpr int kMaxLoadDataRetries = 10;
    static constexpr int kMaxPacketsPerWindow = 7;
    static constexpr int kImageRetries = 3;

    // boxes are the check boxes of the file's table (their images and checked state); settings
    // are read when each image starts, so a new window size applies from the next image.
    UnifileDownloadEngine(UnifileDownloadSetup setup, const UnifileImageTable& table,
                          std::vector<UnifileCheckBox> boxes, const UnifileTraceSettings& settings,
                          UnifileTrace& trace, UnifileDownloadHost& host, const Clock& clock);

    void Start();
    void OnTimer();
    // data starts with the packet's keyword.
    void OnPacket(const std::string& name, const uint8_t* data, size_t size);
    // The dialog closes.
    void Close();

    int CurrentState() const { return states_.State(); }
    // False once the downloads have ended (with the report or an error); the state is kStateNone
    // then, but also while the receiver's port settles after a speed change.
    bool Running() const { return CurrentState() != kStateNone || settleUntilMs_ >= 0; }
    // Erasing or writing flash: closing now would leave a board without firmware.
    bool Programming() const { return CurrentState() == kWaitErase || CurrentState() == kWaitWrite; }
    int LinkType() const { return link_; }
    int TotalBytes() const { return totalBytes_; }
    const std::vector<UnifileCheckBox>& Boxes() const { return boxes_; }

  private:
    // The boot-loader reply a state waits for, and what any other reply in it is traced as
    // (formatted with the expected and the received function).
    struct ExpectedReply {
        uint8_t function = 0;  // 0: none
        const char* unexpected = nullptr;
        bool unexpectedIsError = false;  // else a State Machine trace
    };
    // One row per state: the entry action, the boot-loader reply it waits for and the step that
    // reply takes, and its timer ticks: either a wait of the common shape (with the resend on
    // every waiting tick and the step at the time-out) or a tick step of the state's own.
    using StateTable =
        LoaderStateTable<UnifileDownloadEngine, BootLoadReply, UnifileStateWait, ExpectedReply>;
    static const StateTable::Row kStateRows[];
    static std::span<const StateTable::Row> StateRows();

    void ChangeState(int state);
    void GoTo(int state, Event event = kEventAuto);
    // The PC's or the receiver's port changes speed: then runs from the timer after the pause,
    // so the UI thread never waits for it.
    void AfterPortSettles(std::function<void()> then);
    // True while a pause runs (and when it has just ended and run its step).
    bool Settling();
    void RunStateMachine(Event event);
    void FireUpTimer();
    void Fatal();
    void HandleLoadFailure();
    void LoadError(const std::string& text);
    void FinishImage();
    void CountFinishedImage();
    void SetImageCount(int count);
    void GoToIntermission();
    void InitializeStateMachine();
    void Report();

    // Entry actions.
    void EnterNormalPing();
    void EnterNormalPing2();
    void EnterInterMissionCom();
    void EnterPingAfterChangeBaud();
    void EnterInitStateMachine();
    void EnterWaitVersion();
    void EnterWaitPingBootloadA();
    void EnterWaitPingBootloadB();
    void EnterWaitBaud();
    void EnterWaitPingBaud();
    void EnterWaitSetup();
    void EnterWaitLoadData();
    void EnterWaitChkCrc();
    void EnterWaitErase();
    void EnterWaitWrite();
    void EnterWaitReset();
    void EnterWaitPioReset();
    void EnterLinkClosed();
    void EnterLinkReopened();
    void EnterFinalPioReset();
    void EnterRetryThisImage();
    void ChooseTarget(const std::string& title);
    void ChooseLink();
    void ChooseNextStep();
    // The boot block an address starts, as the pings name it; 2 for the navigation program.
    int GetSoftwareType(uint32_t address);
    void SetBaudRate(int baud);
    // The receiver's ping, or the I/O board's while an image goes to that board.
    void Ping();
    void SendPingPort();
    void SendPioPingPort();
    void SendText(const std::string& text);
    void SendZephPing();
    void SendBootLoadAPing();
    void SendZephDownload();
    void ResendCheckCrc();
    void AddListeners();
    void RemoveListeners();
    bool IsEthernet() const { return link_ == kEthernetUdp || link_ == kEthernetTcp; }
    bool IsSerial() const { return link_ == kCom || link_ == kComFixedBaud; }

    void OnBootLoadReply(const std::string& name, const BootLoadReply& reply);
    void TraceReply(const std::string& name, const BootLoadReply& reply);
    // False, traced, when the reply is not the state's expected one or is a refusal.
    bool Expect(const BootLoadReply& reply);
    void OnRefused(const BootLoadReply& reply);
    void OnBootLoadA(const std::string& text);
    void OnVersion(const std::string& text);
    void OnPing();
    void OnLinkPingAnswered();
    // Port ping steps.
    void TossPing();
    void OnResetPingAnswered();
    void OnSearchPingAnswered();
    void OnNewRatePingAnswered();
    void OnReopenedLinkPing();
    void OnIoBoardPing();
    // Reply steps.
    void OnBootPingReply(const BootLoadReply& reply);
    void OnBaudReply(const BootLoadReply& reply);
    void OnPingBaudReply(const BootLoadReply& reply);
    void OnSetupReply(const BootLoadReply& reply);
    void OnLoadDataReply(const BootLoadReply& reply);
    void OnCheckCrcReply(const BootLoadReply& reply);
    void OnEraseReply(const BootLoadReply& reply);
    void OnWriteReply(const BootLoadReply& reply);
    void OnResetReply(const BootLoadReply& reply);
    void OnBootPingAnswered();
    void OnWriteAnswered();
    void OnBaudAnswered();

    // Tick steps.
    // The waiting and time-out texts of a wait of the table.
    void NoteWait(const UnifileStateWait& wait, LoaderWaitTurn turn, int t);
    void SearchRateTick(int t);
    void StateNoneTick(int t);
    void LoadDataTick(int t);
    void ResetTick(int t);
    void LinkClosedTick(int t);
    // Time-out steps.
    void SearchRateAgain();
    void NextImage();
    void UseShortBlocks();
    void BootPingAfterNav();
    void AfterFinalReset();
    void ResetIoBoardOnRetry();
    void PingReopenedLink();

    void BlockNotBuilt(const BootLoadBlock& block, const std::string& error) override;
    void WriteFailed() override;
    void BlockSent(uint8_t function, uint8_t pass, uint32_t count, uint32_t address, int slot) override;
    void BlockResent(int slot, const BootLoadWindowSlot& kept) override;

    UnifileDownloadSetup setup_;
    const UnifileImageTable& table_;
    std::vector<UnifileCheckBox> boxes_;
    const UnifileTraceSettings& settings_;
    UnifileTrace& trace_;
    UnifileDownloadHost& host_;
    const Clock& clock_;
    StateTable states_;

    UniqueFile file_;
    SRecordReader reader_;
    BootLoadProtocol protocol_;
    UnifileLinkReopen linkReopen_;
    int link_ = kCom;
    int target_ = kZeph;
    static constexpr int kPortSettleMs = 200;
    // The boot loader's speed once the navigation program has handed over.
    static constexpr int kHandOverBaud = 57600;
    // The boot blocks' addresses and the software types the boot loader's pings name; an image
    // at boot block 1 is loaded through boot loader 2.
    static constexpr uint32_t kBootBlockOne = 0xFFF00000;
    static constexpr uint32_t kBootBlockTwo = 0xFFF40000;
    static constexpr uint32_t kPingBootBlockOne = 0;
    static constexpr uint32_t kPingBootBlockTwo = 1;
    static constexpr int kNavProgram = 2;
    int64_t settleUntilMs_ = -1;  // -1: no pause running
    std::function<void()> settled_;
    int64_t parseStartMs_ = 0;
    int totalBytes_ = 0;
    uint32_t minAddress_ = 0;
    uint32_t maxAddress_ = 0;
    uint32_t pingSwType_ = 0;
    int workingBaud_;
    int requestedBaud_;
    int autobaudRate_ = 0;
    int autobaudStart_ = 0;
    int resetBaud_ = 0;
    bool longBuffer_ = true;
    int loadDataRetries_ = 0;
    bool sendFinalPioReset_ = false;
    bool finalResetSent_ = false;
    bool protocolError_ = false;
    bool timeoutError_ = false;
    int imageCount_ = 0;
    int retriesLeft_ = kImageRetries;
};
