#pragma once
// The multi-image loader's first window (template 229, "Unifile Loader: <file>"): finds which
// receiver is connected and on which of its ports, logging each step, then runs the download
// window modally. Created hidden; its owner shows it and runs it.

#include <QString>
#include <memory>
#include <string>

#include "connection/ReceiverPortSettings.h"
#include "dialogbase/CConfigureBaseDlg.h"
#include "flexio/ReceiverPortControl.h"
#include "loaders/UnifileConnectHost.h"
#include "loaders/UnifileConnectSearch.h"

class ReceiverConnection;
class UnifileSession;
class StatusPanes;
class CScrollEdit;
class QPushButton;

class CConfigureUnifileDlg : public CConfigureBaseDlg, public UnifileConnectHost {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 229;
    static constexpr int kTickMs = 1000;
    enum ControlId { kStopButton = 1494, kLog = 1498 };
    static const char* const kNotConnectedText;

    // port: the receiver port searched and re-opened; connection: the session the run leaves its
    // rate to and connects again; panes: the download's firmware-load flag; receiverPort: the
    // settings of the port searched; session: the download the download window starts and shows.
    // They and the services must outlive it. tickMs: the search's step period (tests run it faster).
    CConfigureUnifileDlg(const ReceiverWindowServices& services, ReceiverPortControl& port,
                         const QString& filePath, ReceiverConnection& connection, StatusPanes& panes,
                         ReceiverPortSettings& receiverPort, UnifileSession& session, QWidget* parent,
                         int tickMs = kTickMs);
    ~CConfigureUnifileDlg() override;

    QWidget* Control(int id) const;
    QString LogText() const;
    const UnifileConnectSearch& Search() const { return *search_; }

    // Stop Search ends the search and shows Close; Close ends the dialog.
    void OnStopSearch();
    void OnTimer(unsigned id) override;

    // UnifileConnectHost
    bool SendText(const std::string& bytes) override;
    void Log(const std::string& text) override;
    bool ReopenPort(const std::string& config, int baud) override;
    void StartTimer() override { CConfigureBaseDlg::StartTimer(unsigned(tickMs_)); }
    void StopTimer() override { CConfigureBaseDlg::StopTimer(); }
    bool IsEthernetTcp() const override;
    bool AskLoadSilentUnit(const std::string& text) override;
    void SearchStopped() override;
    void RunDownload() override;

  protected:
    void OnUpdate(const ReceiverUpdate& update) override;
    void OnCloseClicked() override { OnStopSearch(); }
    void showEvent(QShowEvent* event) override;

  private:
    // After a download: the connection session connects again when it holds no link.
    void Reconnect();
    // A failure while the download window ran, in a warning box.
    void ReportTransferFailure(const std::string& text);

    ReceiverPortControl& port_;
    QString filePath_;
    ReceiverConnection& connection_;
    StatusPanes& panes_;
    UnifileSession& session_;
    ReceiverPortSettings& receiverPort_;
    const int tickMs_;
    std::unique_ptr<UnifileConnectSearch> search_;
    bool started_ = false;
    QPushButton* stop_ = nullptr;
    CScrollEdit* log_ = nullptr;
};
