#pragma once
// The program's base station: reads the receiver model's measurements and ephemerides, turns them
// into RTCM 3 (BaseMessageScheduler) once a base position is set, typed or surveyed in, and hands
// every frame to its outputs. Owned by the program, so the command line and the "Base Station"
// window drive the same session; the window shows it. UI thread only; never blocks.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/BaseMessageScheduler.h"
#include "base/SurveyIn.h"
#include "basestation/BaseOutput.h"
#include "basestation/BaseStationObserver.h"
#include "basestation/BaseStationState.h"
#include "caster/MountTraffic.h"
#include "model/ReceiverModel.h"
#include "model/ReceiverStateObserver.h"
#include "platform/Clock.h"
#include "platform/ObserverList.h"
#include "platform/RepeatingTimer.h"

class BaseStationSession final : private ReceiverStateObserver {
  public:
    // How often the outputs' counts and the survey's time left are looked at for the observers.
    static constexpr int kStatusPeriodMs = 1000;

    // Everything given outlives the session.
    BaseStationSession(ReceiverModel& model, RepeatingTimer& timer, const Clock& clock);
    ~BaseStationSession();
    BaseStationSession(const BaseStationSession&) = delete;
    BaseStationSession& operator=(const BaseStationSession&) = delete;

    // An observer or output stays until removed and must be removed before it goes.
    void AddObserver(BaseStationObserver* observer) { observers_.Add(observer); }
    void RemoveObserver(BaseStationObserver* observer) { observers_.Remove(observer); }
    void AddOutput(BaseOutput* output);
    void RemoveOutput(BaseOutput* output);
    // An output with messages and rates of its own gets them from a schedule of its own; empty
    // gives it the base's again. Kept until the output is removed.
    void SetOutputMessages(BaseOutput* output, const std::optional<BaseMessageSettings>& settings);

    // New message settings start a new schedule: the station messages go with the next epoch.
    void SetMessageSettings(const BaseMessageSettings& settings);
    const BaseMessageSettings& MessageSettings() const { return messageSettings_; }

    // A position given (typed, or one a survey gave before); it ends a survey under way.
    void UsePosition(const BasePosition& position, BasePositionOrigin origin = BasePositionOrigin::kTyped);
    // The survey's mean as it stands as the base position, its sigma met or not; it ends the
    // survey. A survey already complete keeps the position it gave. False while the survey has no
    // mean yet, or none ran.
    bool UseSurveyMean();
    // No position: no messages.
    void ClearPosition();
    // Averages the receiver's solutions from now on; the mean becomes the base position once the
    // survey is complete. Any position set before stays in use until then.
    void StartSurveyIn(const SurveyInSettings& settings, double antennaHeightM);
    void CancelSurveyIn();

    const BaseStationState& State() const { return state_; }

  private:
    void OnReceiverState(const ReceiverState& state, ReceiverStateMask changes,
                         const ReceiverUpdate& packet) override;
    void SetPosition(std::optional<BasePosition> position, BasePositionOrigin origin);
    void TakeSurveyFix(const ReceiverFix& fix);
    void Send(const std::vector<std::string>& frames);
    // The frames each output's own schedule makes of the same input.
    template <typename Make>
    void SendOwn(const Make& make);
    void OnTick();
    void Publish();

    ReceiverModel& model_;
    RepeatingTimer& timer_;
    const Clock& clock_;
    ObserverList<BaseStationObserver> observers_;
    std::vector<BaseOutput*> outputs_;
    BaseMessageSettings messageSettings_;
    std::unique_ptr<BaseMessageScheduler> scheduler_;
    std::map<BaseOutput*, std::unique_ptr<BaseMessageScheduler>> ownSchedulers_;
    std::unique_ptr<SurveyIn> survey_;
    MountTraffic sentTraffic_;  // the base's frames since the position was set
    double surveyAntennaHeightM_ = 0;
    BaseStationState state_;
};
