#pragma once
// Uploads one S-record image into the receiver's boot loader: asks the boot loader's version,
// hands the receiver over to it, pings it, changes the speed where it may, announces the address
// range, streams the image in acknowledged blocks with a resend window, has it check the CRC,
// program the flash and reset, and over USB re-opens the port to reach the restarted unit.
// Driven by the progress dialog: Start once, OnTimer at the period it asks for, OnPacket for
// every subscribed reply, Cancel for the button. Qt-free; time from the injected clock. The host
// and the clock must outlive the engine, whose destructor stops a running upload through them.

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "loaders/BootLoadReply.h"
#include "loaders/BootLoadWindowSlot.h"
#include "loaders/FirmwareLoadOptions.h"
#include "loaders/LoaderHost.h"
#include "loaders/SRecordReader.h"
#include "platform/Clock.h"

class BootLoaderEngine {
  public:
    enum class Target : uint8_t { kRed5 = 0, kGnss = 1, kPio = 2 };
    enum FirmwareLinkType {
        kSerialBaudChangeable = 0,
        kUsb = 1,
        kBluetooth = 2,
        kEthernet = 3,
        kSerialBaudKept = 4
    };
    // Retries of one wait before it is an error.
    static constexpr int kMaxRetries = 5;
    // The pause after the PC's port moved to the chosen speed, before the ping at that speed.
    static constexpr int kBaudSettleMs = 200;

    BootLoaderEngine(FirmwareLoadOptions options, LoaderHost& host, const Clock& clock);
    ~BootLoaderEngine();
    BootLoaderEngine(const BootLoaderEngine&) = delete;
    BootLoaderEngine& operator=(const BootLoaderEngine&) = delete;

    // Subscribes the replies and checks the image; a bad image ends the dialog with a message.
    void Start();
    void OnTimer();
    // A delivered packet: its bytes from the keyword on.
    void OnPacket(const std::string& name, const uint8_t* data, size_t size);
    void Cancel();

    int State() const { return state_; }
    bool LongBuffer() const { return longBuffer_; }
    int BootIndex() const { return bootIndex_; }

  private:
    void SubscribeReplies();
    void SetState(int state);
    void EnterState();
    int ElapsedSeconds() const;
    void RestartClock();
    bool OpenImage();
    void CloseImage();
    void LogError(const std::string& text);
    void Stop();
    void SendBlock(uint8_t function, uint8_t pass, uint32_t count, uint32_t address, const uint8_t* data,
                   int slot);
    void SetPcBaud(int baud);
    std::string SerialConfig(int baud) const;
    void SendAsciiPing();
    void SendPortPing();
    void FillWindow();
    bool WindowAcknowledged() const;
    void ResendUnacknowledged();
    void ApplyVersionRule(const std::string& text);
    void OnBootLoadReply(const BootLoadReply& reply);
    void AcknowledgeSlots(const BootLoadReply& reply);
    bool RefusalStops(const BootLoadReply& reply, uint8_t awaited);
    void OnPortReply(const std::string& text);
    void OnWaitTimeout(int* waits, const char* errorText, const char* warning);
    // The upload succeeded: stop, unsubscribe and end the dialog with OK.
    void Finish();
    const char* BootName() const;

    FirmwareLoadOptions options_;
    LoaderHost& host_;
    const Clock& clock_;
    SRecordReader reader_;
    FILE* image_ = nullptr;
    Target target_ = Target::kRed5;
    int link_ = kSerialBaudChangeable;
    int window_ = 1;
    int originalBaud_ = -1;
    // While the PC's port settles at the chosen speed: when the pause ends; -1 otherwise.
    int64_t baudSettleUntilMs_ = -1;
    int state_ = 0;
    // Counts state entries and stops, so SetState knows when an entry action moved on.
    int64_t entries_ = 0;
    int64_t entryMs_ = 0;
    int eraseWaits_ = 0;
    int writeWaits_ = 0;
    int retries_ = 0;
    uint32_t lowestAddress_ = 0xFFFFFFFF;
    uint32_t highestAddress_ = 0;
    uint32_t bytesSent_ = 0;
    int bootIndex_ = 0;
    bool longBuffer_ = false;
    uint8_t sequence_ = 1;
    // The image has no more blocks; the upload waits for the last acknowledgements.
    bool imageEnded_ = false;
    std::array<BootLoadWindowSlot, BootLoadWindowSlot::kSlots> slots_{};
    std::unique_ptr<SRecordDataBlock> block_ = std::make_unique<SRecordDataBlock>();
};
