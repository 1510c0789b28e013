#pragma once
// The multi-image loader owned by the program: first the connect search that finds the receiver and
// its port (UnifileSearchRun), then the download, started with the images the user checked, ticked
// by the injected timer at the period each state asks for, fed the replies it listed, and closed by
// the user. What each shows is kept as the session's state and told to its observers: the connect
// window shows the search and forwards Stop Search and the user's answers, the download window
// shows the run and forwards Options, Start and Close, and closing either window stops nothing.
// Search and download take turns on the one timer. The port, the timer and the clocks outlive the
// session. UI thread only; never blocks.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "loaders/ShownLoaderHost.h"
#include "loaders/UnifileDownloadEngine.h"
#include "loaders/UnifileDownloadHost.h"
#include "loaders/UnifileLink.h"
#include "loaders/UnifileSearchRun.h"
#include "loaders/UnifileSessionObserver.h"
#include "loaders/tables/UnifileImageTable.h"
#include "loaders/tables/UnifileTrace.h"
#include "loaders/tables/UnifileTraceOutput.h"
#include "loaders/tables/UnifileTraceSettings.h"
#include "platform/Clock.h"
#include "platform/LocalClock.h"
#include "platform/ObserverList.h"
#include "platform/RepeatingTimer.h"

class UnifileSession final : private UnifileDownloadHost, private ShownLoaderHost, private UnifileTraceOutput {
  public:
    static constexpr size_t kLogPieces = 5000;

    // clock times the states; localClock stamps the log and the trace.
    UnifileSession(UnifileLink& port, RepeatingTimer& timer, const Clock& clock, const LocalClock& localClock);
    ~UnifileSession() override;
    UnifileSession(const UnifileSession&) = delete;
    UnifileSession& operator=(const UnifileSession&) = delete;

    // An observer stays until removed and must be removed before it goes.
    void AddObserver(UnifileSessionObserver* observer) { observers_.Add(observer); }
    void RemoveObserver(UnifileSessionObserver* observer) { observers_.Remove(observer); }
    const UnifileSessionState& State() const { return state_; }
    // From Start until the run is closed.
    bool Running() const { return state_.run.running; }
    // Erasing or writing flash: closing now would leave a board without firmware.
    bool Programming() const { return Running() && engine_->Programming(); }
    // The engine of the running or last run; null before the first Start.
    const UnifileDownloadEngine* Engine() const { return engine_.get(); }
    // The PC's speed on the receiver port.
    using ShownLoaderHost::CurrentBaud;

    // Starts a connect search unless it or a download runs (false then): baud is the PC port's rate
    // (0 when unknown), portName and parityLetter build its re-open strings, networkTcp tells a
    // network port's ping which protocol it runs, tickMs is its step.
    bool StartSearch(int baud, const std::string& portName, char parityLetter, bool networkTcp, int tickMs);
    // The search the connect window shows and forwards to.
    UnifileSearchRun& SearchRun() { return search_; }
    const UnifileSearchRun& SearchRun() const { return search_; }

    // Starts the download of the checked boxes unless it or a search runs (false then).
    // replyKeywords are listed first.
    bool Start(const UnifileDownloadSetup& setup, const UnifileImageTable& table, std::vector<UnifileCheckBox> boxes,
               const UnifileVersionRows& versions, const std::vector<std::string>& replyKeywords);
    // Read when each image starts.
    void SetTraceSettings(const UnifileTraceSettings& settings) { settings_ = settings; }
    const UnifileTraceSettings& TraceSettings() const { return settings_; }
    // The user closes the run; it ends.
    void Close();

  private:
    void OnPacket(const std::string& name, const uint8_t* data, size_t size);
    void TellShown();

    // ShownLoaderHost
    void OnRunTimer() override { engine_->OnTimer(); }
    void TellObservers(const std::function<void(LoaderSessionObserver&)>& tell) override { observers_.Tell(tell); }
    // UnifileDownloadHost
    bool SendEthernetCommand(const std::string& text) override { return port_.SendEthernetCommand(text); }
    bool CloseEthernetPort() override { return port_.CloseEthernetPort(); }
    std::string EthernetSettings() const override { return port_.EthernetSettings(); }
    bool OpenEthernetPort(const std::string& settings) override { return port_.OpenEthernetPort(settings); }
    void SetWindowTitle(const std::string& title) override;
    void SetBoxText(int box, const std::string& text) override;
    void SetFirmwareLoadActive(bool active) override;
    // UnifileTraceOutput
    void AppendWindowLine(const std::string& line) override { AppendLog(line); }
    bool AppendFileLine(const std::string& path, const std::string& line) override;

    UnifileLink& port_;
    RepeatingTimer& timer_;
    const Clock& clock_;
    ObserverList<UnifileSessionObserver> observers_;
    UnifileSessionState state_;
    UnifileTraceSettings settings_;
    UnifileTrace trace_;
    UnifileImageTable table_;
    std::unique_ptr<UnifileDownloadEngine> engine_;
    UnifileSearchRun search_;
};
