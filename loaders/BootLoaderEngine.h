#pragma once
// Uploads one S-record image into the receiver's boot loader, in four phases under this thin
// sequencer: the handshake (the boot loader's version, the hand-over, its ping and the speed
// change), the transfer (address range, the image in acknowledged blocks with a resend window,
// the CRC check), the flashing (erase and write) and the restart (reset, and over USB the port
// re-opened to reach the restarted unit). Each phase owns its states and what they keep; the
// sequencer keeps which phase runs, the board's link and the PC's original speed.
// Driven by the progress dialog: the preparation on its worker (the image is opened and read
// through there, never on the UI thread), Start once its result is handed over, OnTimer at the period it asks
// for, OnPacket for every subscribed reply, Cancel for the button. Qt-free; time from the injected clock. The
// host and the clock must outlive the engine, whose destructor stops a running upload through them.

#include <cstdint>
#include <string>

#include "loaders/BootLoadFlashing.h"
#include "loaders/BootLoadHandshake.h"
#include "loaders/BootLoadProtocol.h"
#include "loaders/BootLoadRestart.h"
#include "loaders/BootLoadSequence.h"
#include "loaders/BootLoadSetup.h"
#include "loaders/BootLoadStep.h"
#include "loaders/BootLoadTransfer.h"
#include "loaders/FirmwareLoadOptions.h"
#include "loaders/LoaderHost.h"
#include "loaders/LoaderRun.h"
#include "platform/Clock.h"

class BootLoaderEngine : private BootLoadSequence, private BootLoadProtocol::Report {
  public:
    using Step = BootLoadStep::Id;
    static constexpr int kBaudSettleMs = BootLoadHandshake::kBaudSettleMs;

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

    Step State() const { return phase_ != nullptr ? phase_->State() : BootLoadStep::kIdle; }
    bool LongBuffer() const { return handshake_.LongBuffer(); }
    int BootIndex() const { return setup_.bootIndex; }

  private:
    BootLoadPhase* PhaseOf(Step state);
    void OnBootLoadReply(const BootLoadReply& reply);
    void OnPortReply(const std::string& text);
    // The run ends without an upload: unsubscribed, the dialog closed.
    void End(LoaderHost::Outcome outcome);

    // BootLoadSequence
    void SetState(Step state) override;
    void Stop() override;
    void LogError(const std::string& text) override;
    void Finish() override;
    void SetPcBaud(int baud) override;
    void SubscribeReplies() override;

    // BootLoadProtocol::Report
    void BlockNotBuilt(const BootLoadBlock& block, const std::string& error) override;
    void WriteFailed() override;
    void BlockSent(uint8_t function, uint8_t pass, uint32_t count, uint32_t address, int slot) override;
    void BlockResent(int slot, const BootLoadWindowSlot& kept) override;

    BootLoadSetup setup_;
    LoaderHost& host_;
    BootLoadProtocol protocol_;
    BootLoadHandshake handshake_;
    BootLoadTransfer transfer_;
    BootLoadFlashing flashing_;
    BootLoadRestart restart_;
    // The phase whose state runs; null while idle.
    BootLoadPhase* phase_ = nullptr;
    int originalBaud_ = -1;
};
