#include "basestation/BaseStationSession.h"

#include <algorithm>

BaseStationSession::BaseStationSession(ReceiverModel& model, RepeatingTimer& timer, const Clock& clock)
    : model_(model),
      timer_(timer),
      clock_(clock),
      scheduler_(std::make_unique<BaseMessageScheduler>(clock, messageSettings_)) {
    scheduler_->OnEphemerides(model_.State().ephemerides, model_.GlonassChannels());
    model_.AddStateObserver(*this);
    timer_.Start(kStatusPeriodMs, [this] { OnTick(); });
}

BaseStationSession::~BaseStationSession() {
    timer_.Stop();
    model_.RemoveStateObserver(*this);
}

void BaseStationSession::AddOutput(BaseOutput* output) {
    if (std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end()) outputs_.push_back(output);
}

void BaseStationSession::RemoveOutput(BaseOutput* output) {
    outputs_.erase(std::remove(outputs_.begin(), outputs_.end(), output), outputs_.end());
    ownSchedulers_.erase(output);
}

void BaseStationSession::SetOutputMessages(BaseOutput* output,
                                           const std::optional<BaseMessageSettings>& settings) {
    if (!settings) {
        ownSchedulers_.erase(output);
        return;
    }
    auto scheduler = std::make_unique<BaseMessageScheduler>(clock_, *settings);
    scheduler->OnEphemerides(model_.State().ephemerides, model_.GlonassChannels());
    scheduler->SetBasePosition(state_.position);
    ownSchedulers_[output] = std::move(scheduler);
}

void BaseStationSession::SetMessageSettings(const BaseMessageSettings& settings) {
    messageSettings_ = settings;
    scheduler_ = std::make_unique<BaseMessageScheduler>(clock_, messageSettings_);
    // The ephemerides the receiver gave so far go out with the new schedule's first repeat.
    scheduler_->OnEphemerides(model_.State().ephemerides, model_.GlonassChannels());
    scheduler_->SetBasePosition(state_.position);
    Publish();
}

void BaseStationSession::UsePosition(const BasePosition& position, BasePositionOrigin origin) {
    CancelSurveyIn();
    SetPosition(position, origin);
}

bool BaseStationSession::UseSurveyMean() {
    if (!survey_) return state_.position.has_value() && state_.origin == BasePositionOrigin::kSurveyIn;
    const SurveyInProgress progress = survey_->Progress();
    if (!progress.mean) return false;
    const std::optional<BasePosition> position =
        BasePosition::FromAntennaReferencePoint(*progress.mean, surveyAntennaHeightM_);
    if (!position) return false;
    state_.survey = progress;
    survey_.reset();
    state_.surveying = false;
    SetPosition(position, BasePositionOrigin::kSurveyIn);
    return true;
}

void BaseStationSession::ClearPosition() {
    CancelSurveyIn();
    SetPosition(std::nullopt, BasePositionOrigin::kNone);
}

void BaseStationSession::StartSurveyIn(const SurveyInSettings& settings, double antennaHeightM) {
    survey_ = std::make_unique<SurveyIn>(clock_, settings);
    surveyAntennaHeightM_ = antennaHeightM;
    state_.surveying = true;
    state_.survey = survey_->Progress();
    Publish();
}

void BaseStationSession::CancelSurveyIn() {
    if (!survey_) return;
    survey_.reset();
    state_.surveying = false;
    Publish();
}

void BaseStationSession::SetPosition(std::optional<BasePosition> position, BasePositionOrigin origin) {
    state_.position = position;
    state_.origin = origin;
    sentTraffic_ = MountTraffic();
    state_.messageRates.clear();
    for (auto& own : ownSchedulers_) own.second->SetBasePosition(position);
    scheduler_->SetBasePosition(std::move(position));
    Publish();
}

void BaseStationSession::OnReceiverState(const ReceiverState& state, ReceiverStateMask changes,
                                         const ReceiverUpdate& /*packet*/) {
    // Every solution, with a position or none, so the survey can tell what it left out.
    if (survey_ && (changes & (ReceiverStateChange::kFixSolution | ReceiverStateChange::kFixPosition)))
        TakeSurveyFix(state.fix);
    const GlonassChannelTable& glonass = model_.GlonassChannels();
    if (changes & ReceiverStateChange::kMeasurements) {
        const auto make = [&](BaseMessageScheduler& scheduler) {
            return scheduler.OnMeasurements(state, glonass);
        };
        Send(make(*scheduler_));
        SendOwn(make);
    }
    if (changes & ReceiverStateChange::kEphemerides) {
        const auto make = [&](BaseMessageScheduler& scheduler) {
            return scheduler.OnEphemerides(state.ephemerides, glonass);
        };
        Send(make(*scheduler_));
        SendOwn(make);
    }
}

template <typename Make>
void BaseStationSession::SendOwn(const Make& make) {
    for (auto& [output, scheduler] : ownSchedulers_) {
        const std::vector<std::string> frames = make(*scheduler);
        if (!frames.empty()) output->Send(frames);
    }
}

void BaseStationSession::TakeSurveyFix(const ReceiverFix& fix) {
    survey_->Add(fix);
    state_.survey = survey_->Progress();
    if (!state_.survey.complete) return;
    const std::optional<BasePosition> result = survey_->Result(surveyAntennaHeightM_);
    survey_.reset();
    state_.surveying = false;
    SetPosition(result, result ? BasePositionOrigin::kSurveyIn : BasePositionOrigin::kNone);
}

void BaseStationSession::Send(const std::vector<std::string>& frames) {
    if (frames.empty()) return;
    const int64_t nowMs = clock_.NowMs();
    for (const std::string& frame : frames) {
        state_.bytesSent += frame.size();
        sentTraffic_.Feed(frame, nowMs);
    }
    state_.messageRates = sentTraffic_.MessageRates();
    state_.framesSent += frames.size();
    state_.messagesDropped = scheduler_->DroppedMessages();
    for (BaseOutput* output : outputs_)
        if (!ownSchedulers_.contains(output)) output->Send(frames);
}

void BaseStationSession::OnTick() {
    if (survey_) state_.survey = survey_->Progress();
    Publish();
}

void BaseStationSession::Publish() {
    state_.outputs.clear();
    for (const BaseOutput* output : outputs_) state_.outputs.push_back(output->Status());
    observers_.Tell([this](BaseStationObserver& observer) { observer.OnBaseStationChanged(state_); });
}
