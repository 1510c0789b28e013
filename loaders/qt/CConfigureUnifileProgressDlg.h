#pragma once
// The multi-image download window (template 231, "Progress"): the receiver's image versions, one
// check box per suitable image of the file, the trace log, a status line, a progress bar and the
// Options, Start and Close buttons. Start hands the checked images to the download engine; the
// dialog is its host over the receiver's link and port and the output of its trace. The file is parsed on a
// worker thread; its images show once the parse is handed back, and once the dialog is on screen
// it warns of I/O-board images that do not suit the receiver's hardware, or, for a file it could
// not parse, says so and ends. Close while flash is erased or written asks first. Created hidden;
// its owner runs it modally.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "connection/ReceiverPortSettings.h"
#include "loaders/UnifileDownloadEngine.h"
#include "loaders/UnifileDownloadHost.h"
#include "loaders/UnifileFileParse.h"
#include "loaders/qt/CLoaderHostDlg.h"
#include "loaders/tables/UnifileImageSelector.h"
#include "loaders/tables/UnifileImageTable.h"
#include "loaders/tables/UnifileTrace.h"
#include "loaders/tables/UnifileTraceOutput.h"
#include "loaders/tables/UnifileTraceSettings.h"
#include "loaders/tables/UnifileVersionRows.h"
#include "platform/Clock.h"
#include "platform/OwnedWorker.h"
#include "platform/Prompter.h"

class ReceiverConnection;
class StatusPanes;
class CScrollEdit;
class QCheckBox;
class QLabel;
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

class CConfigureUnifileProgressDlg : public CLoaderHostDlg,
                                     public UnifileDownloadHost,
                                     public UnifileTraceOutput {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 231;
    static constexpr int kLogLines = 5000;
    static constexpr int kBoxCount = 5;
    enum ButtonId { kOptions = 1254, kStart = 1251 };
    static const int kNvramIds[kBoxCount];
    static const int kDiskIds[kBoxCount];
    static const char* const kCloseWhileProgrammingQuestion;
    static const char* const kUnparsedFileText;

    // port: the receiver port and network input the download re-opens; connection: the rate and the
    // kept network settings; panes: the firmware-load flag; receiverPort: the port the download runs
    // on. They, the services and the clock must outlive the dialog.
    CConfigureUnifileProgressDlg(const ReceiverWindowServices& services, ReceiverPortControl& port,
                                 const UnifileReceiver& receiver, ReceiverConnection& connection,
                                 StatusPanes& panes, ReceiverPortSettings& receiverPort, const Clock& clock,
                                 QWidget* parent);
    ~CConfigureUnifileProgressDlg() override;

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
    bool ReconfigurePort(const std::string& config, int baud) override;
    // UnifileDownloadHost
    bool SendEthernetCommand(const std::string& text) override;
    bool CloseEthernetPort() override;
    std::string EthernetSettings() const override;
    bool OpenEthernetPort(const std::string& settings) override;
    void SetWindowTitle(const std::string& title) override;
    void SetBoxText(int box, const std::string& text) override;
    void SetFirmwareLoadActive(bool active) override;
    // UnifileTraceOutput
    void AppendWindowLine(const std::string& line) override;
    bool AppendFileLine(const std::string& path, const std::string& line) override;

  protected:
    void OnUpdate(const ReceiverUpdate& update) override;
    void OnCloseClicked() override { OnClose(); }
    void showEvent(QShowEvent* event) override;

  private:
    void BuildControls();
    // Starts the parse; its result comes back to ShowParse.
    void ParseUnifile();
    void ShowParse(UnifileFileParse parse);
    // The hardware-revision check of the file's I/O-board images: warns, never blocks.
    void OnFileParsed();
    // Shows the warning once on screen, then ends the dialog.
    void Refuse(const std::string& caption, const std::string& text, PromptIcon icon);
    void EndDialogWithCancelStatus();
    // Runs step from the event loop once the dialog is on screen: a box needs the window under it,
    // and ending the dialog must end the modal run its owner has started.
    void WhenShown(std::function<void()> step);

    UnifileReceiver receiver_;
    ReceiverConnection& connection_;
    StatusPanes& panes_;
    const Clock& clock_;
    const ReceiverPortSettings& receiverPort_;
    UnifileTraceSettings settings_;
    UnifileTrace trace_;
    UnifileImageTable table_;
    std::vector<UnifileCheckBox> boxes_;
    std::unique_ptr<UnifileDownloadEngine> engine_;
    std::vector<std::function<void()>> whenShown_;
    bool parsed_ = false;

    QPushButton* start_ = nullptr;
    QLabel* nvram_[kBoxCount] = {};
    QCheckBox* disk_[kBoxCount] = {};
    // Last: stops before what its parse hands back to goes away.
    OwnedWorker worker_;
};
