#pragma once
// The logging dialog (template 146, "Configure Logging Options"): records everything the receiver
// sends into log files. Each file starts with the preamble requests; a run rolls over to a new
// file in a dated folder at GPS midnight or at a chosen local second of the day. The roll-over
// rules are LogRolloverTracker's, the files LogFileRun's; this window holds the controls, sends
// the requests and keeps the main frame's status pane naming the file actually written.

#include <cstdint>
#include <memory>
#include <string>

#include "config/DiskLogFileSystem.h"
#include "config/GatheredNotices.h"
#include "config/LogFileRun.h"
#include "config/LogRolloverTracker.h"
#include "config/qt/base/CConfigureBaseDlg.h"
#include "flexio/LogFileDevice.h"
#include "frameapi/LoggingDialogControl.h"

class ProgramStatus;
class StatusPanes;
class CScrollEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CConfigureLoggingDlg : public CConfigureBaseDlg, public LoggingDialogControl {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 146;
    static constexpr int kGpsTimerMs = 5000;
    static constexpr int kLocalTimerMs = 1000;
    static constexpr int kStopTickLimit = 2;
    static constexpr int64_t kPingDelaySeconds = 5;

    enum ControlId {
        kNameEdit = 1006,
        kDirectoryEdit = 1008,
        kBrowseButton = 1009,
        kIncludeEphemeris = 1268,
        kIncludeHelioray = 1269,
        kIncludeProfile = 1427,
        kRollover = 1161,
        kRadioGpsTime = 1218,
        kRadioLocalTime = 1219,
        kHourList = 1135,
        kMinuteList = 1181,
        kSecondList = 1182,
        kCloseWhenLogging = 1255,
        kStart = 1156,
        kStop = 1158,
        kLogEdit = 1520,
    };

    // device: the receiver channel's log file the runs write; panes: the log-file pane; program: the
    // mode and the caption of its boxes. They and the clock must outlive the dialog. Created hidden.
    CConfigureLoggingDlg(const ReceiverWindowServices& services, LogFileDevice& device, StatusPanes& panes,
                         const ProgramStatus& program, const LocalClock& clock, QWidget* parent);
    ~CConfigureLoggingDlg() override;

    QWidget* Control(int id) const;
    // The file being written, empty while none is.
    const std::filesystem::path& CurrentFile() const { return run_.CurrentFile(); }
    bool IsLoggingActive() const { return loggingActive_; }

    void OnStart();
    // LoggingDialogControl: starts the stop countdown.
    void StopLogging() override;

    void OnTimer(unsigned id) override;
    intptr_t OnWindowMessage(WindowMessage& msg) override;

  protected:
    void OnPacket(const CQZTFlexIOPacket* packet) override;

  private:
    void BuildControls();
    void OnBrowse();
    // The checked, absolute directory of a Start; empty when the start ends.
    std::filesystem::path ResolveDirectory(const std::string& typed);
    bool ChooseMode(LogRolloverMode* mode, int* localSecond);
    // Carries out a step of the tracker: a new file gets its preamble, a failure is told.
    void ApplyStep(const LogFileStep& step);
    // Ends the run: no subscription, no timer, no file, and nothing claimed in the status pane.
    void EndRun();
    // True when the receiver was asked for all of it.
    bool SendPreamble();
    void OnLogFailed(const std::string& cause);
    void LogText(const std::string& text);
    void EnableControls(bool idle);
    void ShowLogFile(const std::filesystem::path& path);
    int64_t LocalSeconds() const;
    void Tell(const std::string& text);
    // A box shown from the event loop, for faults found while handling a packet or a tick. Faults
    // found while one is due or up are told together in the next.
    void Notify(const std::string& text);
    void ShowNotices();
    std::string Caption() const;
    // A Yes/No question; true for Yes.
    bool Ask(const std::string& text);

    StatusPanes& panes_;
    const ProgramStatus& program_;
    const LocalClock& clock_;
    DiskLogFileSystem files_;
    LogFileRun run_;
    LogRolloverTracker tracker_;
    GatheredNotices notices_;
    // "[PVT1B]", "[PVT2B]" and "[PROFILE_END]" for the length of a run, on the receiver's port
    // and network input, following them as they close and open again.
    std::unique_ptr<ReceiverSubscriptions> runSubscriptions_;

    LogRolloverMode mode_ = LogRolloverMode::kNone;
    bool loggingActive_ = false;
    bool running_ = false;
    bool stopping_ = false;
    int stopTicks_ = 0;
    bool pingPending_ = false;
    // The preamble went out at Start and its replies are held for the first file.
    bool preambleHeld_ = false;
    // Local time of the last preamble, in seconds from 1970-01-01.
    int64_t preambleSecond_ = 0;

    QLineEdit* nameEdit_ = nullptr;
    QLineEdit* directoryEdit_ = nullptr;
    QPushButton* browse_ = nullptr;
    QCheckBox* includeEphemeris_ = nullptr;
    QCheckBox* includeHelioray_ = nullptr;
    QCheckBox* includeProfile_ = nullptr;
    QCheckBox* rollover_ = nullptr;
    QRadioButton* gpsTime_ = nullptr;
    QRadioButton* localTime_ = nullptr;
    QComboBox* hours_ = nullptr;
    QComboBox* minutes_ = nullptr;
    QComboBox* seconds_ = nullptr;
    QCheckBox* closeWhenLogging_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    CScrollEdit* log_ = nullptr;
};
