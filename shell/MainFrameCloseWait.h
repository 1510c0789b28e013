#pragma once
// The main window's wait, once the user agreed to close, for logging to stop and the link to
// close: polled on the UI thread's timer (never blocking) until the application state is quiet or
// the limit has passed, then the close is approved and done runs.

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

class AppState;

class MainFrameCloseWait {
  public:
    static constexpr int kLimitMs = 5000;
    static constexpr int kPollMs = 100;

    // The state outlives the wait.
    MainFrameCloseWait(const AppState& state, std::function<void()> done);

    void Start();
    bool Waiting() const { return poll_.isActive(); }
    bool Approved() const { return approved_; }
    // The longest wait; kLimitMs unless changed.
    void SetLimit(int ms) { limitMs_ = ms; }

  private:
    void OnPoll();

    const AppState& state_;
    std::function<void()> done_;
    QTimer poll_;
    QElapsedTimer clock_;
    bool approved_ = false;
    int limitMs_ = kLimitMs;
};
