#pragma once
// The progress window of an upload (template 155, "Progress"): Cancel, a timestamped log, a
// progress bar and a status line. It is the LoaderHost of the engine its subclass owns: sends and
// subscribes through the dialog base, moves and re-opens the receiver port through the
// configurator, runs the engine's timer as the dialog's timer and ends the modal run when the
// engine says so. The engine starts once the dialog is on screen.

#include <QString>

#include "config/ReceiverPortSettings.h"
#include "config/qt/base/CConfigureBaseDlg.h"
#include "loaders/ConfiguratorPortLink.h"
#include "loaders/LoaderHost.h"

class CScrollEdit;
class QLabel;
class QProgressBar;

class CLoaderProgressDlg : public CConfigureBaseDlg, public LoaderHost {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 155;
    static constexpr int kLogLines = 100;
    enum ControlId { kLog = 1212, kProgress = 1005, kStatus = 1198 };

    ~CLoaderProgressDlg() override;

    QWidget* Control(int id) const;
    QString LogText() const;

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

    void OnTimer(unsigned id) override;
    // Escape: the same as Cancel.
    void reject() override;

  protected:
    // The configurator and receiverPort must outlive the dialog; a speed change is kept in receiverPort.
    CLoaderProgressDlg(CQZTFlexIOConfigurator& configurator, ReceiverPortSettings& receiverPort,
                       QWidget* parent);

    virtual void StartEngine() = 0;
    virtual void CancelEngine() = 0;
    virtual void TickEngine() = 0;
    virtual void DeliverToEngine(const std::string& name, const uint8_t* data, size_t size) = 0;

    void OnPacket(const CQZTFlexIOPacket* packet) override;
    void OnCloseClicked() override { CancelEngine(); }
    void showEvent(QShowEvent* event) override;

  private:
    ConfiguratorPortLink port_;
    CScrollEdit* log_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    bool started_ = false;
    bool ended_ = false;
};
