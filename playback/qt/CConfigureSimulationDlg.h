#pragma once
// The log playback dialog (template 153): plays a recorded log back through the I/O layer as if
// a receiver sent it, paced by the delay, with pause, stop, rewind, forward, a position slider
// and repeat at the end; its lower part scans the log for the time span of one message and
// jumps to a GPS second of week. The playback is the program's PlaybackSession: this window shows
// it and forwards the user's choices and buttons, and closing or destroying it stops nothing
// (only its Close button does). The scan and the jump search run on an owned worker that only
// reads the log; this window hands their jump to the session on the UI thread, in order.

#include <cstdint>
#include <optional>
#include <string>

#include "playback/LogTimeScanJob.h"
#include "playback/PlaybackSession.h"
#include "dialogbase/CConfigureBaseDlg.h"
#include "platform/OwnedWorker.h"
#include "platform/WorkerReporter.h"

class ProgramStatus;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;

class CConfigureSimulationDlg : public CConfigureBaseDlg,
                                private WorkerReporter,
                                private PlaybackSessionObserver {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 153;
    static constexpr int kOptionsHeight = 250;

    enum ControlId {
        kFileEdit = 1206,
        kBrowseButton = 1207,
        kDelayEdit = 1227,
        kRepeat = 1171,
        kPlayPause = 1183,
        kStop = 1185,
        kRewind = 1187,
        kForward = 1194,
        kSlider = 1365,
        kBytesRead = 1198,
        kReadTime = 4075,
        kMoreLess = 4076,
        kRadioPvt = 4079,
        kRadioBinary = 4080,
        kMessageName = 4077,
        kScan = 1184,
        kScanStatus = 4078,
        kStartTime = 4084,
        kEndTime = 4085,
        kJumpTime = 1006,
        kJump = 4081,
        kSearchStatus = 4082,
        kFoundPosition = 4083,
    };

    // session: the playback shown; program: the caption of its boxes. Both must outlive the dialog.
    CConfigureSimulationDlg(const ReceiverWindowServices& services, PlaybackSession& session,
                            const ProgramStatus& program, QWidget* parent);
    ~CConfigureSimulationDlg() override;

    QWidget* Control(int id) const;
    bool IsScanning() const { return worker_.IsRunning() || scanPending_; }
    // Handed to the worker: runs on its thread as each run winds down (OwnedWorker).
    void SetWindDownObserver(std::function<void()> observer) {
        worker_.SetWindDownObserver(std::move(observer));
    }

    void OnPlayPause();
    void StopPlayback();
    void OnRewind();
    void OnForward();
    void OnSliderReleased();
    void OnScanTimeSpan();
    void OnJumpToTime();

  protected:
    void OnCloseClicked() override;

  private:
    // PlaybackSessionObserver
    void PlaybackChanged(const PlaybackStatus& status) override;
    void PlaybackTold(const PlaybackMessage& message) override { Tell(message.text, message.error); }

    void BuildControls();
    QWidget* BuildOptions();
    void OnBrowse();
    void OnMoreLessOptions();
    void UpdatePositionDisplay();
    void EnableControls(bool on);
    void ShowPausedControls();
    void ShowPlayingControls();
    // The Play/Pause button's icon: pause while playing.
    void SetPlayPauseIcon(bool playing);
    void UpdateJumpButton(bool allow);
    void StartScan(std::optional<uint32_t> jumpSecond);
    // The scan's result, on the UI thread ahead of its last report.
    void ApplyScan(const LogScanResult& result);
    void ShowSpan(const LogTimeScan::Span& span);
    // Has the session open the playback paused at the place the jump search found.
    void ApplyJump(const LogTimeScan::Jump& jump);
    // Empties the scan, jump and playback texts of the file shown before.
    void ClearScanResults();
    std::string TimeName() const;
    void Tell(const std::string& text, bool error = false);

    // WorkerReporter, on the UI thread.
    void OnProgress(int) override {}
    void OnStatus(const std::string& text) override;
    void OnFinished(bool ok, const std::string& text) override;

    PlaybackSession& session_;
    const ProgramStatus& program_;
    bool dragging_ = false;
    bool pauseIconShown_ = false;
    bool optionsCollapsed_ = false;
    // A scan was started and its last report has not come yet.
    bool scanPending_ = false;

    QLineEdit* fileEdit_ = nullptr;
    QPushButton* browse_ = nullptr;
    QLineEdit* delayEdit_ = nullptr;
    QCheckBox* repeat_ = nullptr;
    QToolButton* playPause_ = nullptr;
    QToolButton* stop_ = nullptr;
    QToolButton* rewind_ = nullptr;
    QToolButton* forward_ = nullptr;
    QSlider* slider_ = nullptr;
    QLineEdit* bytesRead_ = nullptr;
    QLineEdit* readTime_ = nullptr;
    QPushButton* moreLess_ = nullptr;
    QWidget* options_ = nullptr;
    QRadioButton* radioPvt_ = nullptr;
    QRadioButton* radioBinary_ = nullptr;
    QLineEdit* messageName_ = nullptr;
    QPushButton* scan_ = nullptr;
    QLineEdit* scanStatus_ = nullptr;
    QLineEdit* startTime_ = nullptr;
    QLineEdit* endTime_ = nullptr;
    QLineEdit* jumpTime_ = nullptr;
    QPushButton* jump_ = nullptr;
    QLineEdit* searchStatus_ = nullptr;
    QLineEdit* foundPosition_ = nullptr;

    // Last: stopped and joined before the controls its results reach go away.
    OwnedWorker worker_;
};
