#pragma once
// The logging dialog (template 146, "Configure Logging Options"): records everything the receiver
// sends into log files. Each file starts with the preamble requests; a run rolls over to a new
// file in a dated folder at GPS midnight or at a chosen local second of the day. The run is the
// program's LoggingSession; this window holds the controls, checks the user's choices, starts
// and stops the run and shows its log. Given the program's live RINEX, it also offers "Also write
// RINEX 3.05" beside the log (kept in the profile) and shows what became of each file's RINEX.

#include <cstdint>
#include <filesystem>
#include <string>

#include "liverinex/LiveRinexObserver.h"
#include "logging/GatheredNotices.h"
#include "logging/LoggingSession.h"
#include "dialogbase/CConfigureBaseDlg.h"

class LiveRinexWriter;
class ProfileStore;
class ProgramStatus;
class CScrollEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CConfigureLoggingDlg : public CConfigureBaseDlg,
                             private LoggingSessionObserver,
                             private LiveRinexObserver {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 146;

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
        kAlsoRinex = 1700,
        kRinexCompact = 1701,
        kRinexGzip = 1702,
    };

    // session: the run this window shows; program: the mode and the caption of its boxes. Both must
    // outlive the dialog. Created hidden.
    CConfigureLoggingDlg(const ReceiverWindowServices& services, LoggingSession& session,
                         const ProgramStatus& program, QWidget* parent);
    ~CConfigureLoggingDlg() override;

    // Shows the RINEX boxes, set from the profile; each Start gives the writer the choice and keeps
    // it in the profile. Both outlive the dialog. Without it the boxes stay hidden.
    void AttachLiveRinex(LiveRinexWriter& writer, ProfileStore& profile);

    QWidget* Control(int id) const;
    // The file being written, empty while none is.
    const std::filesystem::path& CurrentFile() const { return session_.CurrentFile(); }
    bool IsLoggingActive() const { return session_.IsLoggingActive(); }

    void OnStart();
    // Starts the stop countdown.
    void StopLogging();

  private:
    // LoggingSessionObserver
    void ShowLogLine(const std::string& line) override;
    void ShowRunning(bool running) override;
    void FirstFileOpened() override;
    void Notify(const std::string& text) override;
    void Tell(const std::string& text) override;
    // LiveRinexObserver
    void ShowRinexResult(const std::string& line, bool failed) override;

    void BuildControls();
    // The RINEX choice into the writer and the profile, for the run about to start.
    void ApplyRinexChoice();
    void OnBrowse();
    // The checked, absolute directory of a Start; empty when the start ends.
    std::filesystem::path ResolveDirectory(const std::string& typed);
    bool ChooseMode(LogRolloverMode* mode, int* localSecond);
    void EnableControls(bool idle);
    // Faults are shown from the event loop; those found while one is due or up are told together
    // in the next box.
    void ShowNotices();
    std::string Caption() const;
    // A Yes/No question; true for Yes.
    bool Ask(const std::string& text);

    LoggingSession& session_;
    const ProgramStatus& program_;
    GatheredNotices notices_;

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
    QCheckBox* alsoRinex_ = nullptr;
    QCheckBox* rinexCompact_ = nullptr;
    QCheckBox* rinexGzip_ = nullptr;
    LiveRinexWriter* rinexWriter_ = nullptr;
    ProfileStore* profile_ = nullptr;
};
