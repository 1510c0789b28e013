#pragma once
// The multi-image loader's first window (template 229, "Unifile Loader: <file>"): shows the
// session's connect search, which finds which receiver is connected and on which of its ports,
// logging each step, and then runs the download window modally. Shown, it starts a search unless
// one runs or waits for a window, which it then shows instead; Stop Search and the answer to the
// silent-unit question go to the session, and closing the window stops nothing. Created hidden;
// its owner shows it and runs it.

#include <QString>
#include <string>

#include "connection/ReceiverPortSettings.h"
#include "dialogbase/CConfigureBaseDlg.h"
#include "loaders/UnifileConnectSearch.h"
#include "loaders/UnifileSessionObserver.h"

class ReceiverConnection;
class UnifileSession;
class StatusPanes;
class CScrollEdit;
class QPushButton;

class CConfigureUnifileDlg : public CConfigureBaseDlg, private UnifileSessionObserver {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 229;
    static constexpr int kTickMs = 1000;
    enum ControlId { kStopButton = 1494, kLog = 1498 };
    static const char* const kNotConnectedText;

    // connection: the session the run leaves its rate to and connects again; panes: the download's
    // firmware-load flag; receiverPort: the settings of the port searched; session: the search and
    // the download the windows show. They and the services must outlive it. tickMs: the search's
    // step period (tests run it faster).
    CConfigureUnifileDlg(const ReceiverWindowServices& services, const QString& filePath,
                         ReceiverConnection& connection, StatusPanes& panes,
                         ReceiverPortSettings& receiverPort, UnifileSession& session, QWidget* parent,
                         int tickMs = kTickMs);
    ~CConfigureUnifileDlg() override;

    QWidget* Control(int id) const;
    QString LogText() const;
    // The session's search; once the dialog has been shown.
    const UnifileConnectSearch& Search() const;

    // Stop Search ends the search and shows Close; Close ends the dialog.
    void OnStopSearch();

  protected:
    void OnCloseClicked() override { OnStopSearch(); }
    void showEvent(QShowEvent* event) override;

  private:
    // UnifileSessionObserver
    void OnUnifileSearchLog(const std::string& line) override;
    void OnUnifileSearch(const UnifileSearchState& state) override;

    // From the event loop, outside the session's telling: the question, or the download window.
    void AskLoadSilentUnit();
    void RunDownload();
    // After a download: the connection session connects again when it holds no link.
    void Reconnect();
    // A failure while the download window ran, in a warning box.
    void ReportTransferFailure(const std::string& text);

    QString filePath_;
    ReceiverConnection& connection_;
    StatusPanes& panes_;
    UnifileSession& session_;
    ReceiverPortSettings& receiverPort_;
    const int tickMs_;
    bool started_ = false;
    QPushButton* stop_ = nullptr;
    CScrollEdit* log_ = nullptr;
};
