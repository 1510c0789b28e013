#pragma once
// The geoid table upload's progress window: runs one GeoidLoaderEngine over a table, modally.
// Ends with OK after the receiver stored the table, Cancel otherwise.

#include <string>

#include "loaders/GeoidLoaderEngine.h"
#include "loaders/qt/CLoaderProgressDlg.h"

class CConfigureLoadGGM02ProgressDlg : public CLoaderProgressDlg {
    Q_OBJECT

  public:
    // The configurator and receiverPort must outlive the dialog. versionText is the first log line.
    CConfigureLoadGGM02ProgressDlg(GeoidTableData table, const std::string& versionText,
                                   bool restartAfterLoad, CQZTFlexIOConfigurator& configurator,
                                   ReceiverPortSettings& receiverPort, QWidget* parent);

    const GeoidLoaderEngine& Engine() const { return engine_; }

  protected:
    void StartEngine() override { engine_.Start(); }
    void CancelEngine() override { engine_.Cancel(); }
    void TickEngine() override { engine_.OnTimer(); }
    void DeliverToEngine(const std::string& name, const uint8_t* data, size_t size) override {
        engine_.OnPacket(name, data, size);
    }

  private:
    GeoidLoaderEngine engine_;
};
