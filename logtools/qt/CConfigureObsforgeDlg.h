#pragma once
// Tessaview's RINEX conversion tool (template 101, "Obsforge"): the user picks a log and an output
// folder, sets the options and presses Start; a CRinexThread converts while the dialog shows its
// progress and status, and the result in a box. Cancel and Close ask first, with the conversion
// held and its reports kept back until the answer.

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "dialogbase/CConfigureBaseDlg.h"
#include "logtools/rinex/CRinexThread.h"
#include "logtools/rinex/RinexProgressDisplay.h"
#include "logtools/rinex/RinexReporter.h"
#include "logtools/rinex/RinexTypes.h"
#include "logtools/rinex/qt/RinexFormBoxes.h"
#include "logtools/rinex/qt/RinexJobRun.h"
#include "logtools/rinex/qt/RinexReportHandoff.h"

class CBrowseEdit;
class ProfileStore;
class RinexJobPanel;
class RinexStyleBoxes;
class QCheckBox;
class QComboBox;

class CConfigureObsforgeDlg : public CConfigureBaseDlg, private RinexReporter {
    Q_OBJECT

  public:
    static constexpr unsigned kTemplateId = 101;
    static constexpr int kProgressRange = kRinexProgressRange;

    enum ControlId {
        kInputFile = 2002,
        kOutputDirectory = 2003,
        kMarkerName = 2009,
        kAntennaHeight = 2027,
        kLeapSeconds = 2032,
        kMarkerPosition = 2038,
        kLatitudeDegrees = 2010,
        kLatitudeMinutes = 2011,
        kLatitudeSeconds = 2012,
        kLongitudeDegrees = 2013,
        kLongitudeMinutes = 2014,
        kLongitudeSeconds = 2015,
        kHeight = 2016,
        kStartTime = 2039,
        kStartWeek = 2020,
        kStartTow = 2021,
        kEndTime = 2042,
        kEndWeek = 2022,
        kEndTow = 2023,
        kInterval = 1135,
        kAntennaType = 1181,
        kEphemerisOnly = 2024,
        kRinex211 = 2031,
        kDoppler = 2025,
        kStart = 2028,
        kCancel = 2029,
        kExit = 2034,
        kProgressCaption = 2033,
        kProgress = 1005,
        kRinexVersion = 2050,
        kHatanaka = 2051,
        kGzip = 2052,
    };

    // The services and the profile store (where the RINEX version and compressions chosen are
    // kept) must outlive the dialog. Created hidden.
    CConfigureObsforgeDlg(const ReceiverWindowServices& services, ProfileStore& profile, QWidget* parent);
    ~CConfigureObsforgeDlg() override;

    QWidget* Control(int id) const;
    bool IsConverting() const { return run_.IsConverting(); }
    // Handed to the worker: runs on its thread as each run winds down (OwnedWorker).
    void SetWindDownObserver(std::function<void()> observer) {
        thread_.SetWindDownObserver(std::move(observer));
    }
    // What the last job started asked for.
    const RinexJobParams& JobParams() const { return run_.Job(); }

    void OnStart();
    void OnCancelConversion();
    // Exit, the window's close and Escape: closes at once when idle; during a conversion asks,
    // and on Yes cancels and closes when the result arrives.
    void OnClose();
    void UpdateOptionControls();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void OnCloseClicked() override { OnClose(); }

  private:
    // RinexReporter, on the UI thread through reports_, which holds them while a question is open.
    void Progress(int64_t bytes, int percent) override;
    void Status(const std::string& text) override;
    void LeapSeconds(const std::string& text) override;
    void Notice(const std::string& text) override;
    void Result(int code) override;

    void BuildControls();
    void Tell(const std::string& text, const std::string& caption = {});

    bool ValidateForm();
    // Gives the run its job, with the input opened; false, with the input closed, on any refusal.
    bool GetScreenValues();
    void OnRinexResult(int code);

    CBrowseEdit* input_ = nullptr;
    CBrowseEdit* output_ = nullptr;
    QComboBox* interval_ = nullptr;
    QComboBox* antenna_ = nullptr;
    std::unique_ptr<RinexStyleBoxes> style_;
    std::unique_ptr<RinexJobPanel> panel_;
    ProfileStore& profile_;

    RinexFormBoxes form_;
    RinexReportHandoff reports_{Router(), *this};
    // Cancelled and joined by the destructor, before the job record in run_ goes.
    CRinexThread thread_{Router(), reports_};
    RinexJobRun run_{reports_, thread_, Prompts(), std::string()};
};
