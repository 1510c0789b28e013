#pragma once
// The firmware upload's progress window: runs one BootLoaderEngine with the user's choices from
// the firmware loader dialog, modally. Ends with OK after a successful load or a refused image.

#include "loaders/BootLoaderEngine.h"
#include "loaders/qt/CLoaderProgressDlg.h"

class CConfigureLoadProgressDlg : public CLoaderProgressDlg {
    Q_OBJECT

  public:
    // The configurator, receiverPort and the clock must outlive the dialog.
    CConfigureLoadProgressDlg(const FirmwareLoadOptions& options, CQZTFlexIOConfigurator& configurator,
                              ReceiverPortSettings& receiverPort, const Clock& clock, QWidget* parent);
    ~CConfigureLoadProgressDlg() override;

    const BootLoaderEngine& Engine() const { return engine_; }

  protected:
    void StartEngine() override { engine_.Start(); }
    void CancelEngine() override { engine_.Cancel(); }
    void TickEngine() override { engine_.OnTimer(); }
    void DeliverToEngine(const std::string& name, const uint8_t* data, size_t size) override {
        engine_.OnPacket(name, data, size);
    }

  private:
    BootLoaderEngine engine_;
};
