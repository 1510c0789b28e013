#pragma once
// The web-page upload's progress window: runs one WebPageLoaderEngine over a folder, modally.
// Ends with OK after a successful upload or a refused folder.

#include "loaders/WebPageLoaderEngine.h"
#include "loaders/qt/CLoaderProgressDlg.h"

class CConfigureLoadWebpagesProgressDlg : public CLoaderProgressDlg {
    Q_OBJECT

  public:
    // The configurator, receiverPort (the one the connection dialog opened) and the clock must
    // outlive the dialog.
    CConfigureLoadWebpagesProgressDlg(const std::string& folder, uint8_t receiverPortId,
                                      CQZTFlexIOConfigurator& configurator,
                                      ReceiverPortSettings& receiverPort, const Clock& clock,
                                      QWidget* parent);

    const WebPageLoaderEngine& Engine() const { return engine_; }

  protected:
    void StartEngine() override { engine_.Start(); }
    void CancelEngine() override { engine_.Cancel(); }
    void TickEngine() override { engine_.OnTimer(); }
    void DeliverToEngine(const std::string& name, const uint8_t* data, size_t size) override {
        engine_.OnPacket(name, data, size);
    }

  private:
    WebPageLoaderEngine engine_;
};
