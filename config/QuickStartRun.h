#pragma once
// One quick start as the status dialog follows it: the start command, the acknowledgement, a
// poll a second while the receiver reports, and the end by completion, failure, more than
// kMaxIdlePolls polls without progress, the cycle limit, or the user. The reply keywords are
// subscribed before the start command goes out, so an early "[OK]" is not lost. After Finish the
// dialog ends at the next tick plus kEndDelayMs, counted on the injected clock.

#include <cstdint>
#include <string>

#include "config/QuickStartHost.h"
#include "config/QuickStartPosition.h"
#include "platform/Clock.h"

class QuickStartRun {
  public:
    static constexpr int kPollMs = 1000;
    static constexpr int kEndDelayMs = 500;
    static constexpr int kMaxIdlePolls = 50;

    QuickStartRun(QuickStartHost& host, const Clock& clock) : host_(host), clock_(clock) {}

    void Start(const QuickStartPosition& position, const std::string& datum);
    void OnPacket(const std::string& name, const std::string& text);
    void OnTimer();
    void Cancel();
    void Reset();
    void Close() { Finish(); }

    bool IsFinished() const { return finished_; }
    const std::string& StatusText() const { return status_; }
    int IdleCount() const { return idle_; }

  private:
    void Finish();
    void Show(const std::string& text);

    QuickStartHost& host_;
    const Clock& clock_;
    std::string status_;
    int idle_ = 0;
    bool finished_ = false;
    bool ending_ = false;
    int64_t endAtMs_ = 0;
};
