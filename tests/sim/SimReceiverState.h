#pragma once
// What a simulated receiver's command handlers read and change: the port identity, the mode, the
// time of week its frames carry, its output catalog and which outputs stream at what period. Not
// locked: SimulatedReceiverProtocol calls handlers under its own lock.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "tests/sim/SimOutputCatalog.h"

enum class SimMode { kApplication, kBootLoader };

class SimReceiverState {
  public:
    SimReceiverState(std::string portIdentity, const Clock& clock);

    const std::string& PortIdentity() const { return portIdentity_; }
    SimMode Mode() const { return mode_; }
    void SetMode(SimMode mode) { mode_ = mode; }

    SimOutputCatalog& Catalog() { return catalog_; }
    const SimOutputCatalog& Catalog() const { return catalog_; }
    // One frame of a frame output, each call 100 ms later in the week (with epochs: at the
    // current epoch's time), or one sentence of a sentence output; the line of a text output with
    // a source; "" for any other name.
    std::string BuildOutput(const std::string& name);
    // Places the time of week: the next frame is 100 ms after towMs of week.
    void SetGpsTime(uint16_t week, uint32_t towMs) {
        week_ = week;
        towMs_ = towMs;
    }

    // Epochs as a receiver has them: from now on every frame carries the current epoch's time,
    // which starts at week and towMs and moves stepMs on at each BeginEpoch after the first, and
    // the streams fall due on one grid of their periods from now, so outputs of one period
    // switched on at different moments still go out together. stepMs may be longer than the
    // output period, to run the receiver's day fast.
    void UseEpochs(uint16_t week, uint32_t towMs, uint32_t stepMs);
    // Starts the epoch whose outputs follow; nothing without epochs.
    void BeginEpoch();

    // Streams a frame or sentence output every period from now on; replaces its earlier period.
    void StartOutput(const std::string& name, std::chrono::steady_clock::duration period);
    void StopOutput(const std::string& name);
    // "[OUTPUT]" + name + ",ONTIME," + seconds + CR LF for each streaming output, in name order.
    std::string OutputList() const;
    // The streaming outputs due at now, in name order; each is then scheduled one period on (a
    // late call yields one frame, not the ones it missed).
    std::vector<std::string> TakeDueOutputs(Clock::TimePoint now);
    // Milliseconds until the next output is due, 0 when one is due, -1 when none streams.
    int MsUntilNextOutput(Clock::TimePoint now) const;

    // A speed the line is to change to once the replies before it are out; 0 for none.
    void RequestLineSpeed(int baud) { requestedLineSpeed_ = baud; }
    int TakeLineSpeedRequest() { return std::exchange(requestedLineSpeed_, 0); }

    // The speeds of the receiver's serial ports "1" to "6" (and of its own port, whatever its
    // name); 0 for a port that answers at any speed. Unknown ports have none.
    bool HasPort(const std::string& port) const { return portSpeeds_.count(port) > 0; }
    int PortSpeed(const std::string& port) const;
    // For this session; false for a port the receiver does not have.
    bool SetPortSpeed(const std::string& port, int baud);
    // The speed a port starts at, now and after every restart.
    bool SetPowerOnPortSpeed(const std::string& port, int baud);
    // A restart: the application runs and every port is back at its power-on speed; the own line
    // follows once the replies before it are out.
    void Restart();
    // What a plain "[VERSION]" is answered with; SimulatedReceiverProtocol::kVersionReply unless set.
    const std::string& VersionReply() const { return versionReply_; }
    void SetVersionReply(std::string reply) { versionReply_ = std::move(reply); }

    // The remote link's parameters set with "[ETHVCOM]" on the receiver's own socket.
    const std::string& RemoteLink() const { return remoteLink_; }
    void SetRemoteLink(std::string parameters) { remoteLink_ = std::move(parameters); }
    // The value a setting query ("[DYNAMICS]") is answered with; "" for one never set.
    std::string Setting(const std::string& keyword) const;
    void SetSetting(const std::string& keyword, std::string value);

  private:
    // When a stream of period started or late at now is next due.
    Clock::TimePoint NextDue(Clock::TimePoint now, std::chrono::steady_clock::duration period) const;

    struct Stream {
        std::chrono::steady_clock::duration period;
        Clock::TimePoint next;
    };

    const std::string portIdentity_;
    const Clock& clock_;
    SimMode mode_ = SimMode::kApplication;
    SimOutputCatalog catalog_;
    std::map<std::string, Stream> streams_;
    int requestedLineSpeed_ = 0;
    std::map<std::string, int> portSpeeds_;
    std::map<std::string, int> powerOnSpeeds_;
    std::string remoteLink_ = "OFF,0.0.0.0,0";
    std::map<std::string, std::string> settings_;
    std::string versionReply_;
    uint16_t week_ = 2200;
    uint32_t towMs_ = 345600000;
    uint32_t epochStepMs_ = 0;  // 0: no epochs, every frame 100 ms on
    bool epochBegun_ = false;
    Clock::TimePoint epochGrid_{};
};
