#pragma once
// Uploads one S-record image into the receiver's boot loader: asks the boot loader's version,
// hands the receiver over to it, pings it, changes the speed where it may, announces the address
// range, streams the image in acknowledged blocks with a resend window, has it check the CRC,
// program the flash and reset, and over USB re-opens the port to reach the restarted unit.
// Driven by the progress dialog: the preparation on its worker (the image is opened and read
// through there, never on the UI thread), Start once its result is handed over, OnTimer at the period it asks
// for, OnPacket for every subscribed reply, Cancel for the button. Qt-free; time from the injected clock. The
// host and the clock must outlive the engine, whose destructor stops a running upload through them.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "loaders/BootLoadProtocol.h"
#include "loaders/BootLoadReply.h"
#include "loaders/FirmwareImageScan.h"
#include "loaders/FirmwareLoadOptions.h"
#include "loaders/LoaderHost.h"
#include "loaders/LoaderRun.h"
#include "loaders/LoaderStateClock.h"
#include "loaders/LoaderStateTable.h"
#include "loaders/LoaderTimeLimit.h"
#include "loaders/SRecordReader.h"
#include "platform/Clock.h"
#include "platform/UniqueFile.h"

class BootLoaderEngine : private BootLoadProtocol::Report {
  public:
    enum class Target : uint8_t { kRed5 = 0, kGnss = 1, kPio = 2 };
    enum FirmwareLinkType {
        kSerialBaudChangeable = 0,
        kUsb = 1,
        kBluetooth = 2,
        kEthernet = 3,
        kSerialBaudKept = 4
    };
    // The states by what each waits for; the numbers show in the time-out texts.
    enum Step : int {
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
    // Retries of one wait before it is an error.
    static constexpr int kMaxRetries = LoaderStateClock::kMaxRetries;
    // The pause after the PC's port moved to the chosen speed, before the ping at that speed.
    static constexpr int kBaudSettleMs = 200;

    BootLoaderEngine(FirmwareLoadOptions options, LoaderHost& host, const Clock& clock);
    ~BootLoaderEngine() override;
    BootLoaderEngine(const BootLoaderEngine&) = delete;
    BootLoaderEngine& operator=(const BootLoaderEngine&) = delete;

    // Opens and scans the image off the UI thread; hands the scan over for Start.
    LoaderPreparation Preparation();
    // Subscribes the replies and takes the scanned image; an image that could not be read or is
    // for another board ends the dialog with a message.
    void Start();
    void OnTimer();
    // A delivered packet: its bytes from the keyword on.
    void OnPacket(const std::string& name, const uint8_t* data, size_t size);
    void Cancel();

    Step State() const { return Step(table_.State()); }
    bool LongBuffer() const { return longBuffer_; }
    int BootIndex() const { return bootIndex_; }

  private:
    // The boot-loader function a state awaits.
    using StateTable = LoaderStateTable<BootLoaderEngine, BootLoadReply, LoaderTimeLimit, uint8_t>;
    static const StateTable::Row kStateRows[];
    static std::span<const StateTable::Row> StateRows();

    void SubscribeReplies();
    void SetState(Step state);
    // Entry actions.
    void EnterVersion();
    void EnterHandOver();
    void EnterBootPing();
    void EnterBaud();
    void EnterPingAtNewBaud();
    void EnterSetup();
    void FillWindow();
    void EnterCrc();
    void EnterErase();
    void EnterWrite();
    void EnterReset();
    void EnterUsbClosed();
    void EnterUsbReopened();
    void EnterUsbPing();
    void EnterFinalReset();
    void EnterCancelReset();
    // Resends and ticks.
    void StopTimer(int elapsedSeconds);
    void SendAsciiPing();
    void ResendBootPing();
    void ResendBlocks();
    void WarnMissedEraseWorking();
    void WarnMissedWriteWorking();
    void OnBaudTick(int elapsedSeconds);
    void OnResetTick(int elapsedSeconds);
    void OnUsbPingTick(int elapsedSeconds);
    // Time-out steps.
    void StopOnTimeOut();
    void StopWithNoReply();
    void UseShortBlocks();
    void HandOverAtTimeOut();
    void ReopenUsb();
    void PingReopenedUsb();
    void FinishUnansweredReset();
    // Reply steps.
    void OnBootPingReply(const BootLoadReply& reply);
    void OnBaudReply(const BootLoadReply& reply);
    void OnPingAtNewBaudReply(const BootLoadReply& reply);
    void OnSetupReply(const BootLoadReply& reply);
    void OnLoadReply(const BootLoadReply& reply);
    void OnCrcReply(const BootLoadReply& reply);
    void OnEraseReply(const BootLoadReply& reply);
    void OnWriteReply(const BootLoadReply& reply);
    void OnResetReply(const BootLoadReply& reply);
    // True for the awaited function with an ok status; its refusal stops the upload.
    bool Answered(const BootLoadReply& reply);

    bool TakeImage();
    void LogError(const std::string& text);
    void Stop();
    void SetPcBaud(int baud);
    void HandOverBaud();
    void SendPortPing();
    void ApplyVersionRule(const std::string& text);
    void OnBootLoadReply(const BootLoadReply& reply);
    void OnPortReply(const std::string& text);
    // Port ping steps.
    void OnUsbPingAnswered();
    void OnIoBoardPing();
    // The upload succeeded: stop, unsubscribe and end the dialog with OK.
    void Finish();
    const char* BootName() const;

    void BlockNotBuilt(const BootLoadBlock& block, const std::string& error) override;
    void WriteFailed() override;
    void BlockSent(uint8_t function, uint8_t pass, uint32_t count, uint32_t address, int slot) override;
    void BlockResent(int slot, const BootLoadWindowSlot& kept) override;

    FirmwareLoadOptions options_;
    LoaderHost& host_;
    const Clock& clock_;
    StateTable table_;
    BootLoadProtocol protocol_;
    SRecordReader reader_;
    // Handed over by the preparation.
    FirmwareImageScan scan_;
    UniqueFile image_;
    Target target_ = Target::kRed5;
    int link_ = kSerialBaudChangeable;
    int window_ = 1;
    int originalBaud_ = -1;
    // While the PC's port settles at the chosen speed: when the pause ends; -1 otherwise.
    int64_t baudSettleUntilMs_ = -1;
    uint32_t lowestAddress_ = 0xFFFFFFFF;
    uint32_t highestAddress_ = 0;
    int bootIndex_ = 0;
    bool longBuffer_ = false;
};
