#include "logging/LoggingSession.h"

#include "logging/DatedLogFolder.h"
#include "flexio/FlexIOMessages.h"
#include "flexio/ReceiverInput.h"
#include "message/TextHelpers.h"

LoggingSession::LoggingSession(const ReceiverWindowServices& services, LogFileDevice& device,
                               LogFileSystem& files, RepeatingTimer& timer, const LocalClock& clock)
    : router_(services.router),
      link_(services.link),
      model_(services.model),
      events_(services.events),
      timer_(timer),
      clock_(clock),
      handle_(router_.Register(this)),
      sender_(link_, handle_, ReceiverSubscriptions::kSerialSource | ReceiverSubscriptions::kNetworkSource),
      device_(device),
      run_(device, files),
      tracker_(clock) {
    events_.RegisterEventWindow(handle_);
    model_.AddStateObserver(*this);
}

LoggingSession::~LoggingSession() {
    model_.RemoveStateObserver(*this);
    timer_.Stop();
    // Also drops what a run still waiting for its first file holds.
    if (running_) run_.Close();
    events_.UnregisterEventWindow(handle_);
    router_.Unregister(handle_);
}

void LoggingSession::Start(const std::filesystem::path& directory, const std::string& name,
                           LogRolloverMode mode, int localSecond, Preamble preamble) {
    if (running_) return;
    stopping_ = false;
    stopTicks_ = 0;
    pingPending_ = false;
    preamble_ = preamble;
    // The run relies on the packets of the inputs open now.
    model_.FollowOpenInputs();

    running_ = true;
    observers_.Tell([](LoggingSessionObserver& observer) { observer.ShowRunning(true); });
    const bool holding = run_.Start(directory, name);
    const LogFileStep first = tracker_.StartRun(mode, localSecond);
    // A run that waits for its first folder keeps what arrives meanwhile for that file: asking now
    // makes it begin with the replies, as a file opened at once does.
    preambleHeld_ = holding && first.kind == LogFileStep::Kind::kNone && SendPreamble();
    ApplyStep(first);
    if (!running_) return;
    if (mode == LogRolloverMode::kGpsMidnight || mode == LogRolloverMode::kGpsHour) StartTimer(kGpsTimerMs);
    if (mode == LogRolloverMode::kLocalTime) StartTimer(kLocalTimerMs);
}

void LoggingSession::ApplyStep(const LogFileStep& step) {
    const LogFileRun::Outcome outcome = run_.Apply(step);
    for (const std::string& line : outcome.lines) LogText(line);
    if (outcome.fileOpened) {
        loggingActive_ = true;
        ShowLogFile(run_.CurrentFile());
        if (!preambleHeld_) SendPreamble();
        preambleHeld_ = false;
        if (step.kind == LogFileStep::Kind::kFirstFile)
            observers_.Tell([](LoggingSessionObserver& observer) { observer.FirstFileOpened(); });
        return;
    }
    if (!outcome.failed) return;
    observers_.Tell([&outcome](LoggingSessionObserver& observer) { observer.Notify(outcome.problem); });
    // A failed next file leaves the current one written, and the pane still names it. With no file
    // at all the run ends, whichever roll-over it waited for.
    if (run_.CurrentFile().empty()) EndRun();
}

void LoggingSession::EndRun() {
    timer_.Stop();
    if (!run_.Close()) LogText("Unable to close the log file.");
    running_ = false;
    loggingActive_ = false;
    stopping_ = false;
    pingPending_ = false;
    ShowLogFile({});
    observers_.Tell([](LoggingSessionObserver& observer) { observer.ShowRunning(false); });
}

bool LoggingSession::SendPreamble() {
    for (const char* request :
         {"[VERSION]\r\n", "[PRODUCTINFO]\r\n", "[OUTPUT]START1B,ONCE\r\n", "[OUTPUT]NAVCONFIG1B,ONCE\r\n"})
        if (!SendCommand(request)) return false;
    if (preamble_.profile) {
        // The almanac and ephemerides follow the profile's end.
        SendCommand("[PROFILE]OUTPUT\r\n");
    } else if (preamble_.ephemeris) {
        SendCommand("[OUTPUT]ALM1B,ONCE\r\n");
        SendCommand("[OUTPUT]EPHEM1B,ONCE\r\n");
    }
    pingPending_ = true;
    preambleSecond_ = LocalSeconds();
    return true;
}

void LoggingSession::SendPreambleAgain() {
    if (ReadsReceiver()) SendPreamble();
}

bool LoggingSession::SendCommand(const std::string& text) {
    return sender_.SendCommand(text, ReceiverSubscriptions::SendResult::kLastSend);
}

void LoggingSession::Stop() {
    if (!running_) {
        if (device_.IsOpen() && !device_.Close()) LogText("Unable to close the log file.");
        ShowLogFile({});
        return;
    }
    if (stopping_) {
        observers_.Tell([](LoggingSessionObserver& observer) {
            observer.Tell("Logging Is Shutting Down - Please Wait a Few Moments...");
        });
        return;
    }
    timer_.Stop();
    stopping_ = true;
    stopTicks_ = 0;
    StartTimer(kLocalTimerMs);
}

void LoggingSession::StopAtOnce() {
    if (running_) {
        EndRun();
    } else {
        Stop();
    }
}

void LoggingSession::StartTimer(int periodMs) {
    timer_.Start(periodMs, [this] { OnTick(); });
}

void LoggingSession::OnTick() {
    if (stopping_) {
        if (stopTicks_++ < kStopTickLimit) {
            LogText("Waiting for the logging queues to clear; Please Stand By");
        } else {
            LogText("...done. Finished Logging; you may press Close");
            EndRun();
            return;
        }
    } else if (running_) {
        ApplyStep(tracker_.OnTick());
    }
    if (pingPending_ && LocalSeconds() - preambleSecond_ >= kPingDelaySeconds) {
        SendCommand("[PING]\r\n");
        pingPending_ = false;
    }
}

void LoggingSession::OnReceiverState(const ReceiverState& state, ReceiverStateMask changes,
                                     const ReceiverUpdate& packet) {
    if (!ReadsReceiver() || !IsReceiverInput(link_, packet.sourceId)) return;
    if (packet.id == MessageId::kProfileEnd && preamble_.ephemeris) {
        SendCommand("[OUTPUT]ALM1B,ONCE\r\n");
        SendCommand("[OUTPUT]EPHEM1B,ONCE\r\n");
        return;
    }
    if (packet.id != MessageId::kPvt1b && packet.id != MessageId::kPvt2b) return;
    // A frame that did not decode set nothing: the fix held is an older frame's.
    const bool decoded = (changes & ReceiverStateChange::kFixSolution) != 0;
    ApplyStep(tracker_.OnPositionFix(std::string(packet.name), decoded ? &state.fix : nullptr));
}

intptr_t LoggingSession::OnWindowMessage(WindowMessage& msg) {
    if (msg.id != WM_FLEXIO_CONNECTION) return 0;
    if (int(msg.lParam) == FLEXIO_LOG_FAILED && loggingActive_) {
        const auto* info = dynamic_cast<const FlexIOConnectionInfo*>(msg.payload.get());
        OnLogFailed(info ? info->text : std::string());
    }
    return 0;
}

void LoggingSession::OnLogFailed(const std::string& cause) {
    std::string text = FormatString("Logging stopped: %s cannot be written", run_.CurrentFile().c_str());
    if (!cause.empty()) text += " (" + cause + ")";
    LogText(text);
    observers_.Tell([&text](LoggingSessionObserver& observer) { observer.Notify(text); });
    EndRun();
}

void LoggingSession::LogText(const std::string& text) {
    const LocalDateTime now = clock_.Now();
    const std::string line =
        FormatString("%02d:%02d:%02d: ", now.hour, now.minute, now.second) + text + "\r\n";
    observers_.Tell([&line](LoggingSessionObserver& observer) { observer.ShowLogLine(line); });
}

void LoggingSession::ShowLogFile(const std::filesystem::path& path) {
    observers_.Tell([&path](LoggingSessionObserver& observer) { observer.ShowLogFile(path); });
}

int64_t LoggingSession::LocalSeconds() const {
    const LocalDateTime now = clock_.Now();
    return DatedLogFolder::LocalDayNumber(now) * 86'400 + now.SecondOfDay();
}
