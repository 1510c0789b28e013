#pragma once
// One upload into the receiver (firmware, web pages, a geoid table) owned by the program: its run
// prepared off the UI thread where it reads a file first, started, cancelled, ticked by the
// injected timer at the period the run asks for, and fed the replies it listed, as the run's host.
// What the run shows (log, status line, progress, messages, its end) is kept as the session's
// state and told to its observers: the progress window shows it and forwards Cancel, and closing
// the window stops nothing. The port, the timer, the router and the clock outlive the session, whose
// destructor stops a running upload through the port. UI thread only; never blocks.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/LocalClock.h"
#include "loaders/LoaderHost.h"
#include "loaders/LoaderPort.h"
#include "loaders/LoaderRun.h"
#include "loaders/LoaderSessionObserver.h"
#include "loaders/ShownLoaderHost.h"
#include "platform/ObserverList.h"
#include "platform/OwnedWorker.h"
#include "platform/RepeatingTimer.h"

class LoaderSession final : private ShownLoaderHost {
  public:
    using RunMaker = std::function<std::unique_ptr<LoaderRun>(LoaderHost& host)>;
    static constexpr size_t kLogPieces = 100;

    // The local clock stamps the log lines.
    LoaderSession(LoaderLink& port, RepeatingTimer& timer, MessageRouter& router, const LocalClock& localClock);
    ~LoaderSession() override;
    LoaderSession(const LoaderSession&) = delete;
    LoaderSession& operator=(const LoaderSession&) = delete;

    // An observer stays until removed and must be removed before it goes.
    void AddObserver(LoaderSessionObserver* observer) { observers_.Add(observer); }
    void RemoveObserver(LoaderSessionObserver* observer) { observers_.Remove(observer); }
    const LoaderSessionState& State() const { return state_; }
    bool Running() const { return state_.running; }

    // Makes and starts a run unless one is running (false then); replyKeywords are listed first.
    // A run with a preparation starts when the preparation's result is handed over.
    bool Start(const RunMaker& makeRun, const std::vector<std::string>& replyKeywords = {});
    void Cancel();
    // Handed to the worker: runs on its thread as each preparation winds down (OwnedWorker).
    void SetWindDownObserver(std::function<void()> observer) {
        worker_.SetWindDownObserver(std::move(observer));
    }

  private:
    void BeginRun();
    void OnPacket(const std::string& name, const uint8_t* data, size_t size);

    // ShownLoaderHost
    void OnRunTimer() override { run_->OnTimer(); }
    void TellObservers(const std::function<void(LoaderSessionObserver&)>& tell) override { observers_.Tell(tell); }

    LoaderLink& port_;
    RepeatingTimer& timer_;
    ObserverList<LoaderSessionObserver> observers_;
    LoaderSessionState state_;
    std::unique_ptr<LoaderRun> run_;
    // Last: stops before the run its job hands over to goes away.
    OwnedWorker worker_;
};
