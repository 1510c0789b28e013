#pragma once
// The multi-image download window (template 231, "Progress"): the receiver's image versions, one
// check box per suitable image of the file, the trace log, a status line, a progress bar and the
// Options, Start and Close buttons. Start hands the checked images to the download engine; the
// dialog is its host over the configurator and the output of its trace. Close while flash is
// erased or written asks first. Created hidden; its owner runs it modally.

#include <QString>
#include <memory>
#include <vector>

#include "config/qt/CConfigureBaseDlg.h"
#include "loaders/ConfiguratorPortLink.h"
#include "loaders/UnifileDownloadEngine.h"
#include "loaders/UnifileDownloadHost.h"
#include "loaders/tables/UnifileImageSelector.h"
#include "loaders/tables/UnifileImageTable.h"
#include "loaders/tables/UnifileTrace.h"
#include "loaders/tables/UnifileTraceOutput.h"
#include "loaders/tables/UnifileTraceSettings.h"
#include "loaders/tables/UnifileVersionRows.h"
#include "platform/Clock.h"

class ConnectionHost;
class StatusPanes;
class CScrollEdit;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

// What the connect dialog learned about the receiver.
struct UnifileReceiver {
    std::string filePath;
    uint8_t portKind = 0;     // 1-6 serial, 7 USB, 8 Bluetooth, 9 UDP, 10 TCP; others unsupported
    uint8_t productType = 0;  // 1-3 supported
    UnifileVersionRows versions;
    int baud = 0;
    bool serialKnown = false;
    int serialNumber = -1;
};

class CConfigureUnifileProgressDlg : public CConfigureBaseDlg,
                                     public UnifileDownloadHost,
                                     public UnifileTraceOutput {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 231;
    static constexpr int kLogLines = 5000;
    static constexpr int kBoxCount = 5;
    enum ControlId { kLog = 1212, kStatus = 1198, kProgress = 1005, kOptions = 1254, kStart = 1251 };
    static const int kNvramIds[kBoxCount];
    static const int kDiskIds[kBoxCount];
    static const char* const kCloseWhileProgrammingQuestion;

    // connection: the rate and the kept network settings; panes: the firmware-load flag. They, the
    // configurator and the clock must outlive the dialog.
    CConfigureUnifileProgressDlg(const UnifileReceiver& receiver, ConnectionHost& connection,
                                 StatusPanes& panes, CQZTFlexIOConfigurator& configurator, const Clock& clock,
                                 QWidget* parent);
    ~CConfigureUnifileProgressDlg() override;

    QWidget* Control(int id) const;
    QString LogText() const;
    const UnifileTraceSettings& TraceSettings() const { return settings_; }
    // The engine of the running or finished download; null before Start.
    const UnifileDownloadEngine* Engine() const { return engine_.get(); }

    void OnStart();
    void OnOptions();
    // Close: asks first while flash is erased or written.
    void OnClose();
    void OnTimer(unsigned id) override;
    void reject() override { OnClose(); }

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
    // UnifileDownloadHost
    bool SendEthernetCommand(const std::string& text) override;
    bool CloseEthernetPort() override;
    bool OpenEthernetPort() override;
    void SetWindowTitle(const std::string& title) override;
    void SetBoxText(int box, const std::string& text) override;
    void SetFirmwareLoadActive(bool active) override;
    // UnifileTraceOutput
    void AppendWindowLine(const std::string& line) override;
    bool AppendFileLine(const std::string& path, const std::string& line) override;

  protected:
    void OnPacket(const CQZTFlexIOPacket* packet) override;
    void OnCloseClicked() override { OnClose(); }
    void showEvent(QShowEvent* event) override;

  private:
    void BuildControls();
    void ParseFile();
    // Kept for the warning shown, once on screen, before the dialog ends.
    void Refuse(const std::string& caption, const std::string& text);

    UnifileReceiver receiver_;
    ConnectionHost& connection_;
    StatusPanes& panes_;
    const Clock& clock_;
    ConfiguratorPortLink port_;
    UnifileTraceSettings settings_;
    UnifileTrace trace_;
    UnifileImageTable table_;
    std::vector<UnifileCheckBox> boxes_;
    std::unique_ptr<UnifileDownloadEngine> engine_;
    std::string refusalCaption_;
    std::string refusalText_;
    bool checked_ = false;
    bool ended_ = false;

    CScrollEdit* log_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* start_ = nullptr;
    QLabel* nvram_[kBoxCount] = {};
    QCheckBox* disk_[kBoxCount] = {};
};
