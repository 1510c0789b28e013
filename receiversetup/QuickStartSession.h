#pragma once
// One quick start at a time, owned by the program: the start command, the acknowledgement, a poll
// a second while the receiver reports, and the end by completion, failure, more than
// kMaxIdlePolls polls without progress, the cycle limit, or the user. The replies are taken
// before the start command goes out, so an early "[OK]" is not lost; they come from the receiver
// model. After Finish the run ends at the next tick plus kEndDelayMs, counted on the injected
// clock, and its status window closes then. UI thread only; never blocks.

#include <cstdint>
#include <string>

#include "receiversetup/QuickStartPosition.h"
#include "receiversetup/QuickStartSessionObserver.h"
#include "receiversetup/SessionReceiverLink.h"
#include "model/ReceiverWindowServices.h"
#include "platform/Clock.h"
#include "platform/ObserverList.h"
#include "platform/RepeatingTimer.h"

class QuickStartSession final {
  public:
    static constexpr int kPollMs = 1000;
    static constexpr int kEndDelayMs = 500;
    static constexpr int kMaxIdlePolls = 50;

    // Everything given outlives the session.
    QuickStartSession(const ReceiverWindowServices& services, RepeatingTimer& timer, const Clock& clock);
    ~QuickStartSession();
    QuickStartSession(const QuickStartSession&) = delete;
    QuickStartSession& operator=(const QuickStartSession&) = delete;

    // An observer stays until removed and must be removed before it goes.
    void AddObserver(QuickStartSessionObserver* observer) { observers_.Add(observer); }
    void RemoveObserver(QuickStartSessionObserver* observer) { observers_.Remove(observer); }
    const QuickStartState& State() const { return state_; }

    // Ignored while a run goes on. Cancel, Reset and Close act on a running one only.
    void Start(const QuickStartPosition& position, const std::string& datum);
    void Cancel();
    void Reset();
    void Close();

    bool IsFinished() const { return finished_; }

  private:
    void OnPacket(const std::string& name, const std::string& text);
    void OnTick();
    void StartTimer(int periodMs);
    void Finish();
    void SendCommand(const std::string& text);
    void Changed();

    RepeatingTimer& timer_;
    const Clock& clock_;
    SessionReceiverLink link_;
    ObserverList<QuickStartSessionObserver> observers_;
    QuickStartState state_;
    bool takeReplies_ = false;
    bool finished_ = false;
    bool ending_ = false;
    int64_t endAtMs_ = 0;
};
