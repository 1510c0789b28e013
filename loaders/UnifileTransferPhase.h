#pragma once
// The multi-image download's transfer of one image into a boot loader: the hand-over from the
// navigation program, the boot loader's ping and rate, setup, the data in a window of blocks with
// resends, CRC check, erase, write and the board's reset. Qt-free; driven by its sequencer, which
// hands it each image.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "loaders/BootLoadProtocol.h"
#include "loaders/SRecordReader.h"
#include "loaders/UnifilePhase.h"
#include "loaders/UnifilePhaseParts.h"

class UnifileTransferPhase : private UnifilePhaseParts, private BootLoadProtocol::Report {
  public:
    static constexpr int kMaxLoadDataRetries = 10;

    // All outlive the phase; clock only builds the table.
    UnifileTransferPhase(UnifileSequence& sequence, UnifileBoardLink& link, UnifileTrace& trace,
                         UnifileDownloadHost& host, const Clock& clock);

    UnifilePhase& States() { return states_; }
    // The next image: its S-records in file from the current position, its address range, and the
    // blocks a window holds, for the board the link names.
    void StartImage(FILE* file, uint32_t minAddress, uint32_t maxAddress, int packetsPerWindow);
    uint32_t BytesSent() const { return protocol_.BytesSent(); }

    // A boot loader's block ("[BOOTLOADB]", "[BOOTLOADPIOB]").
    void OnBootLoadReply(const std::string& name, const BootLoadReply& reply);
    // The navigation program's hand-over answer.
    void OnBootLoadA(const std::string& text);
    void OnVersion(const std::string& text);
    // A port ping answered in a state that takes none: the I/O board's boot loader before its setup.
    void OnIoBoardPing();

  private:
    using States_ = UnifilePhaseStates<UnifileTransferPhase>;
    friend States_;
    static const States_::Row kRows[];
    static std::span<const States_::Row> Rows();

    // Entry actions.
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
    // The boot block an address starts, as the pings name it; 2 for the navigation program.
    int GetSoftwareType(uint32_t address);
    void SendZephPing();
    void SendBootLoadAPing();
    void SendZephDownload();
    void ResendCheckCrc();

    void TraceReply(const std::string& name, const BootLoadReply& reply);
    // False, traced, when the reply is not the state's expected one or is a refusal.
    bool Expect(const BootLoadReply& reply);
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

    // Tick and time-out steps.
    void LoadDataTick(int t);
    void ResetTick(int t);
    void UseShortBlocks();
    void BootPingAfterNav();
    void FinishImage() { sequence_.FinishImage(); }

    // BootLoadProtocol::Report
    void BlockNotBuilt(const BootLoadBlock& block, const std::string& error) override;
    void WriteFailed() override;
    void BlockSent(uint8_t function, uint8_t pass, uint32_t count, uint32_t address, int slot) override;
    void BlockResent(int slot, const BootLoadWindowSlot& kept) override;

    // The boot blocks' addresses and the software types the boot loader's pings name; an image
    // at boot block 1 is loaded through boot loader 2.
    static constexpr uint32_t kBootBlockOne = 0xFFF00000;
    static constexpr uint32_t kBootBlockTwo = 0xFFF40000;
    static constexpr uint32_t kPingBootBlockOne = 0;
    static constexpr uint32_t kPingBootBlockTwo = 1;
    static constexpr int kNavProgram = 2;

    States_ states_;
    SRecordReader reader_;
    BootLoadProtocol protocol_;
    FILE* file_ = nullptr;
    uint32_t minAddress_ = 0;
    uint32_t maxAddress_ = 0;
    uint32_t pingSwType_ = 0;
    bool longBuffer_ = true;
    int loadDataRetries_ = 0;
};
