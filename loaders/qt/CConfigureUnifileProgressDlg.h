#pragma once
// The multi-image download window (template 231, "Progress"): the receiver's image versions, one
// check box per suitable image of the file, the trace log, a status line, a progress bar and the
// Options, Start and Close buttons, showing the program's multi-image download session. Start
// hands the checked images to the session. The file is parsed on a worker thread; its images show
// once the parse is handed back, and once the dialog is on screen it warns of I/O-board images that
// do not suit the receiver's hardware, or, for a file it could not parse, says so and ends. Opened
// while the session runs, it shows that run instead. Close while flash is erased or written asks
// first; Close ends the run, closing the window otherwise stops nothing. Created hidden; its owner
// runs it modally.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "connection/ReceiverPortSettings.h"
#include "loaders/UnifileDownloadEngine.h"
#include "loaders/UnifileFileParse.h"
#include "loaders/UnifileSession.h"
#include "loaders/qt/CLoaderWindowDlg.h"
#include "loaders/tables/UnifileImageSelector.h"
#include "loaders/tables/UnifileImageTable.h"
#include "loaders/tables/UnifileTrace.h"
#include "loaders/tables/UnifileTraceOutput.h"
#include "loaders/tables/UnifileTraceSettings.h"
#include "loaders/tables/UnifileVersionRows.h"
#include "platform/OwnedWorker.h"
#include "platform/Prompter.h"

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

class CConfigureUnifileProgressDlg : public CLoaderWindowDlg,
                                     public UnifileTraceOutput,
                                     private UnifileSessionObserver {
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

    // panes: the firmware-load flag; receiverPort: the port the download runs on. They, the services
    // and the session must outlive the dialog.
    CConfigureUnifileProgressDlg(const ReceiverWindowServices& services, UnifileSession& session,
                                 const UnifileReceiver& receiver, StatusPanes& panes,
                                 const ReceiverPortSettings& receiverPort, QWidget* parent);
    ~CConfigureUnifileProgressDlg() override;

    const UnifileTraceSettings& TraceSettings() const { return settings_; }
    // The engine of the run the dialog shows; null before Start.
    const UnifileDownloadEngine* Engine() const { return showsRun_ ? session_.Engine() : nullptr; }

    void OnStart();
    void OnOptions();
    // Close: asks first while flash is erased or written.
    void OnClose();
    void reject() override { OnClose(); }

    // UnifileTraceOutput
    void AppendWindowLine(const std::string& line) override;
    bool AppendFileLine(const std::string& path, const std::string& line) override;

  protected:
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
    void EndDialog(LoaderHost::Outcome outcome);
    // The session's run, on opening while it runs.
    void ShowRun();
    void ShowVersions(const UnifileVersionRows& rows);
    void SetFirmwareLoadActive(bool active);
    // Runs step from the event loop once the dialog is on screen: a box needs the window under it,
    // and ending the dialog must end the modal run its owner has started.
    void WhenShown(std::function<void()> step);

    // UnifileSessionObserver
    void OnLoaderLog(const std::string& text) override { AppendLog(text); }
    void OnLoaderProgress(const LoaderSessionState& state) override;
    void OnLoaderMessage(const std::string& text, LoaderHost::Icon icon) override;
    void OnLoaderEnded(LoaderHost::Outcome outcome) override { EndDialog(outcome); }
    void OnUnifileShown(const UnifileSessionState& state) override;

    UnifileSession& session_;
    UnifileReceiver receiver_;
    StatusPanes& panes_;
    const ReceiverPortSettings& receiverPort_;
    UnifileTraceSettings settings_;
    UnifileTrace trace_;
    UnifileImageTable table_;
    std::vector<UnifileCheckBox> boxes_;
    std::vector<std::function<void()>> whenShown_;
    bool parsed_ = false;
    // Started here, or running when the dialog opened.
    bool showsRun_ = false;
    bool ended_ = false;
    bool firmwareLoadActive_ = false;

    QPushButton* start_ = nullptr;
    QLabel* nvram_[kBoxCount] = {};
    QCheckBox* disk_[kBoxCount] = {};
    // Last: stops before what its parse hands back to goes away.
    OwnedWorker worker_;
};
