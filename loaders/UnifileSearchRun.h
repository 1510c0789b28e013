#pragma once
// The multi-image loader's connect search as its session runs it: the search on the session's port
// and timer, its replies, its time-stamped log, the question whether to load a silent unit kept
// until a window answers it, and the hand-over to the download kept until a window takes it.
// Observers are told of each. UI thread only; never blocks.

#include <memory>
#include <string>

#include "loaders/UnifileConnectHost.h"
#include "loaders/UnifileConnectSearch.h"
#include "loaders/UnifileLink.h"
#include "loaders/UnifileSessionObserver.h"
#include "platform/LocalClock.h"
#include "platform/ObserverList.h"
#include "platform/RepeatingTimer.h"

class UnifileSearchRun final : private UnifileConnectHost {
  public:
    // All outlive the run; the timer is the session's, never shared with a running download.
    UnifileSearchRun(UnifileLink& port, RepeatingTimer& timer, const LocalClock& localClock,
                     ObserverList<UnifileSessionObserver>& observers);
    ~UnifileSearchRun() override;
    UnifileSearchRun(const UnifileSearchRun&) = delete;
    UnifileSearchRun& operator=(const UnifileSearchRun&) = delete;

    // A new search with a fresh log: baud is the PC port's rate (0 when unknown), portName and
    // parityLetter build its re-open strings, tickMs is its step.
    void Start(int baud, const std::string& portName, char parityLetter, bool networkTcp, int tickMs);
    void Stop();
    void AnswerLoadSilentUnit(bool yes);
    // A window takes the hand-over to run the download.
    void TakeHandOver();
    // data starts with the packet's keyword.
    void OnPacket(const std::string& name, const uint8_t* data, size_t size);

    const UnifileSearchState& State() const { return state_; }
    const UnifileConnectSearch* Search() const { return search_.get(); }

  private:
    void Tell();

    // UnifileConnectHost
    bool SendText(const std::string& bytes) override;
    void Log(const std::string& text) override;
    bool ReopenPort(const std::string& config, int baud) override { return port_.ReconfigurePort(config, baud); }
    void StartTimer() override;
    void StopTimer() override { timer_.Stop(); }
    bool IsEthernetTcp() const override { return networkTcp_; }
    void AskLoadSilentUnit(const std::string& text) override;
    void SearchStopped() override;
    void RunDownload() override;

    UnifileLink& port_;
    RepeatingTimer& timer_;
    const LocalClock& localClock_;
    ObserverList<UnifileSessionObserver>& observers_;
    UnifileSearchState state_;
    std::unique_ptr<UnifileConnectSearch> search_;
    bool networkTcp_ = false;
    int tickMs_ = 1000;
};
