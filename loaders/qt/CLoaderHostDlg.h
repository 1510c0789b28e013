#pragma once
// A progress window as its engine's LoaderHost: sends and subscribes through the dialog base,
// moves and re-opens the receiver port through its port control, runs the engine's timer as the
// dialog's timer, and shows the timestamped log, the status line and the progress bar.
// EndDialog ends the modal run.

#include "connection/ReceiverPortSettings.h"
#include "flexio/ReceiverPortControl.h"
#include "loaders/LoaderHost.h"
#include "loaders/ReceiverPortLink.h"
#include "loaders/qt/CLoaderWindowDlg.h"

class CLoaderHostDlg : public CLoaderWindowDlg, public virtual LoaderHost {
    Q_OBJECT

  public:
    // LoaderHost
    bool SendBytes(const std::vector<uint8_t>& bytes) override;
    bool SendCommand(const std::string& text) override;
    void SubscribeKeywords(const std::vector<std::string>& keywords) override;
    void UnsubscribeKeywords() override;
    int CurrentBaud() const override { return port_.CurrentBaud(); }
    bool ReconfigurePort(const std::string& config, int baud) override;
    bool ClosePort() override { return port_.Close(); }
    bool OpenPort(const std::string& config) override { return port_.Open(config); }
    void SetTimer(int periodMs) override;
    void Log(const std::string& text) override;
    void LogRaw(const std::string& text) override;
    void SetStatus(const std::string& text) override;
    void SetProgress(int percent) override;
    void ShowMessage(const std::string& text, Icon icon) override;
    void EndDialog(Outcome outcome) override;

  protected:
    // The services, port and receiverPort must outlive the dialog; a speed change is kept in
    // receiverPort. The log keeps its last logLines lines.
    CLoaderHostDlg(unsigned templateId, const ReceiverWindowServices& services, ReceiverPortControl& port,
                   ReceiverPortSettings& receiverPort, int logLines, QWidget* parent);

    ReceiverPortControl& PortControl() const { return portControl_; }

    // True once EndDialog ran.
    bool Ended() const { return ended_; }

  private:
    ReceiverPortControl& portControl_;
    ReceiverPortLink port_;
    bool ended_ = false;
};
