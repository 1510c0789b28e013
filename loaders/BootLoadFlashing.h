#pragma once
// The programming phase of the single-image upload: has the boot loader erase and write its flash,
// each wait kept alive by the boot loader's working messages. It ends by entering the reset, or
// for the I/O board over USB the close of the port. Qt-free; time from the injected clock.

#include <span>

#include "loaders/BootLoadPhase.h"
#include "loaders/BootLoadProtocol.h"
#include "loaders/BootLoadSetup.h"
#include "loaders/LoaderHost.h"

class BootLoadFlashing final : public BootLoadPhaseTable<BootLoadFlashing> {
  public:
    BootLoadFlashing(const BootLoadSetup& setup, BootLoadProtocol& protocol, LoaderHost& host,
                     BootLoadSequence& sequence, const Clock& clock);

  private:
    static const Table::Row kStateRows[];

    void EnterErase();
    void EnterWrite();
    void WarnMissedEraseWorking();
    void WarnMissedWriteWorking();
    void OnEraseReply(const BootLoadReply& reply);
    void OnWriteReply(const BootLoadReply& reply);

    const BootLoadSetup& setup_;
    BootLoadProtocol& protocol_;
    LoaderHost& host_;
};
