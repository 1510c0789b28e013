#pragma once
// The program's base station: the session, the NTRIP servers that push its frames to up to four
// casters (each with its socket transport, timer and messages), our own caster, and the .rtcm3
// file beside the log and
// the TCP share as further outputs. Owned with the program's sessions, so it runs with its window
// closed, and in the service. While the base has a position or surveys, it asks a connected
// receiver once per link for what its messages need and the receiver has not said: its product and
// serial number and firmware version (1033) and its ephemerides (1019, 1020, sent at once rather
// than when the receiver next sends them). Qt-free; its timers are made by the program. UI thread
// only.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "basestation/BaseCasterControl.h"
#include "basestation/BasePushControl.h"
#include "basestation/BasePushTarget.h"
#include "basestation/BaseStationSession.h"
#include "basestation/CasterBaseOutput.h"
#include "basestation/NtripServerBaseOutput.h"
#include "basestation/Rtcm3FileOutput.h"
#include "basestation/ShareBaseOutput.h"
#include "caster/CasterServer.h"
#include "connection/ConnectionSession.h"
#include "flexio/ReceiverLink.h"
#include "logging/LoggingSession.h"
#include "ntrip/NtripServerSession.h"
#include "ntrip/NtripSocketTransport.h"
#include "platform/RepeatingTimer.h"
#include "platform/UiThreadHandoff.h"
#include "service/OncePerLinkRequest.h"
#include "streamshare/StreamShareSession.h"

class TessaviewBaseStation final : public BaseCasterControl,
                                   public BasePushControl,
                                   private BaseStationObserver {
  public:
    // Everything given outlives this object. transport: how the server's socket connects (a test
    // trusts its own CA there).
    TessaviewBaseStation(MessageRouter& router, ReceiverModel& model, ConnectionSession& connection,
                         ReceiverLink& link, StreamShareSession& share, const LoggingSession& logging,
                         const Clock& clock, const RepeatingTimerMaker& makeTimer,
                         const NtripSocketTransport::Options& transport = {});
    ~TessaviewBaseStation();
    TessaviewBaseStation(const TessaviewBaseStation&) = delete;
    TessaviewBaseStation& operator=(const TessaviewBaseStation&) = delete;

    BaseStationSession& Session() { return session_; }
    // The push to caster index, 0 to BasePushTarget::kMaxTargets - 1. The first is always among
    // the session's outputs; the others from their first start on.
    NtripServerSession& Server(int index = 0) { return pushes_[size_t(index)]->server; }
    // Starts the push with its own messages or the base's; false with the reason in its status.
    bool StartPush(int index, const BasePushTarget& target) override;
    void StopPush(int index) override { Server(index).Stop(); }
    const NtripServerStatus& PushStatus(int index) const override {
        return pushes_[size_t(index)]->server.Status();
    }

    // Our caster with one mountpoint for the base; false with the reason in its status.
    bool StartCaster(const CasterSettings& settings, const std::string& mount) override;
    void StopCaster() override { casterOutput_.Stop(); }
    std::string CasterError() const override { return casterOutput_.Status().lastError; }
    bool CasterRunning() const { return caster_.IsRunning(); }
    int CasterPort() const { return caster_.Port(); }

    // The push started again as it was last started; false with the reason in *error when it
    // never was (or in its status when it cannot start).
    bool RestartPush(int index, std::string* error);
    // The caster a push was last started for, as HOST:PORT/MOUNT (never a user or password);
    // empty when it never was.
    std::string PushTarget(int index) const;
    BaseOutputStatus PushOutputStatus(int index) const { return pushes_[size_t(index)]->output.Status(); }

    // Our caster started again as it was last started; false with the reason in *error.
    bool RestartCaster(std::string* error);
    CasterStatus CasterState() const { return caster_.Status(); }

    // The .rtcm3 file beside the log.
    Rtcm3FileOutput& FileOutput() { return fileOutput_; }
    const Rtcm3FileOutput& FileOutput() const { return fileOutput_; }

    // The NTRIP servers and our caster.
    void Stop();

    // What it asks the receiver for.
    static constexpr const char* kProductRequest = "[PRODUCTINFO]\r\n";
    static constexpr const char* kVersionRequest = "[VERSION]\r\n";
    static constexpr const char* kEphemerisRequest = "[OUTPUT]EPHEM1B,ONCE\r\n";

  private:
    void OnBaseStationChanged(const BaseStationState& state) override;
    // Whether the base sends or is about to: it has a position or surveys one in.
    bool Active() const;
    CasterMountInfo MountInfo() const;

    // One caster fed: its link, its timer, its server and the session's output for it.
    struct Push {
        Push(const UiThreadHandoff& handoff, const NtripSocketTransport::Options& options,
             std::unique_ptr<RepeatingTimer> madeTimer, const Clock& clock, const std::string& name);
        NtripSocketTransport transport;
        const std::unique_ptr<RepeatingTimer> timer;
        NtripServerSession server;
        NtripServerBaseOutput output;
        bool added = false;  // among the session's outputs
        std::optional<BasePushTarget> target;  // as last started
    };

    // First in, last out: the transports' events come through it until they are gone.
    UiThreadHandoff handoff_;
    const std::unique_ptr<RepeatingTimer> sessionTimer_;
    std::array<std::unique_ptr<Push>, BasePushTarget::kMaxTargets> pushes_;
    CasterServer caster_;
    CasterBaseOutput casterOutput_;
    ShareBaseOutput shareOutput_;
    Rtcm3FileOutput fileOutput_;
    std::string mount_;
    std::optional<CasterSettings> casterSettings_;  // as last started
    std::optional<EcefPoint> mountPoint_;  // the position the mountpoint's record has
    BaseStationSession session_;
    OncePerLinkRequest receiverRequests_;
};
