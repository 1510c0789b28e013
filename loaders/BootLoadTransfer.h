#pragma once
// The image phase of the single-image upload: takes the scanned image, announces its address
// range, streams it in Load Data blocks through the protocol's window (resent while unanswered)
// and has the boot loader check the CRC once every block is answered. It ends by entering the
// erase. Qt-free; time from the injected clock.

#include <span>
#include <string>
#include <utility>

#include "loaders/BootLoadPhase.h"
#include "loaders/BootLoadProtocol.h"
#include "loaders/BootLoadSetup.h"
#include "loaders/FirmwareImageScan.h"
#include "loaders/LoaderHost.h"
#include "loaders/SRecordReader.h"
#include "platform/UniqueFile.h"

class BootLoadTransfer final : public BootLoadPhaseTable<BootLoadTransfer> {
  public:
    BootLoadTransfer(BootLoadSetup& setup, BootLoadProtocol& protocol, LoaderHost& host,
                     BootLoadSequence& sequence, const Clock& clock);

    // The preparation's scan, handed over on the UI thread.
    void HandOver(FirmwareImageScan scan) { scan_ = std::move(scan); }
    // Opens the handed-over image and sets the setup's address range; false (after its error
    // line, if any) when there is none to load.
    bool TakeImage();
    void CloseImage() { image_.reset(); }

  private:
    static const Table::Row kStateRows[];

    void EnterSetup();
    void FillWindow();
    void EnterCrc();
    void ResendBlocks();
    void OnSetupReply(const BootLoadReply& reply);
    void OnLoadReply(const BootLoadReply& reply);
    void OnCrcReply(const BootLoadReply& reply);

    BootLoadSetup& setup_;
    BootLoadProtocol& protocol_;
    LoaderHost& host_;
    SRecordReader reader_;
    FirmwareImageScan scan_;
    UniqueFile image_;
};
