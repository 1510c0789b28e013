#pragma once
// The program's base station: the session, the NTRIP server that pushes its frames to a caster
// (with its socket transport and timer), our own caster, and the .rtcm3 file beside the log and
// the TCP share as further outputs. Owned with the program's sessions, so it runs with its window
// closed, and in the service. Qt-free; its timers are made by the program. UI thread only.

#include <memory>
#include <optional>
#include <string>

#include "basestation/BaseCasterControl.h"
#include "basestation/BaseStationSession.h"
#include "basestation/CasterBaseOutput.h"
#include "basestation/NtripServerBaseOutput.h"
#include "basestation/Rtcm3FileOutput.h"
#include "basestation/ShareBaseOutput.h"
#include "caster/CasterServer.h"
#include "logging/LoggingSession.h"
#include "ntrip/NtripServerSession.h"
#include "ntrip/NtripSocketTransport.h"
#include "platform/RepeatingTimer.h"
#include "platform/UiThreadHandoff.h"
#include "streamshare/StreamShareSession.h"

class TessaviewBaseStation final : public BaseCasterControl, private BaseStationObserver {
  public:
    // Everything given outlives this object. transport: how the server's socket connects (a test
    // trusts its own CA there).
    TessaviewBaseStation(MessageRouter& router, ReceiverModel& model, StreamShareSession& share,
                         const LoggingSession& logging, const Clock& clock,
                         const RepeatingTimerMaker& makeTimer,
                         const NtripSocketTransport::Options& transport = {});
    ~TessaviewBaseStation();
    TessaviewBaseStation(const TessaviewBaseStation&) = delete;
    TessaviewBaseStation& operator=(const TessaviewBaseStation&) = delete;

    BaseStationSession& Session() { return session_; }
    NtripServerSession& Server() { return server_; }

    // Our caster with one mountpoint for the base; false with the reason in its status.
    bool StartCaster(const CasterSettings& settings, const std::string& mount) override;
    void StopCaster() override { casterOutput_.Stop(); }
    std::string CasterError() const override { return casterOutput_.Status().lastError; }
    bool CasterRunning() const { return caster_.IsRunning(); }
    int CasterPort() const { return caster_.Port(); }

    // The NTRIP server and our caster.
    void Stop();

  private:
    void OnBaseStationChanged(const BaseStationState& state) override;
    CasterMountInfo MountInfo() const;

    // First in, last out: the transport's events come through it until it is gone.
    UiThreadHandoff handoff_;
    NtripSocketTransport transport_;
    const std::unique_ptr<RepeatingTimer> serverTimer_;
    const std::unique_ptr<RepeatingTimer> sessionTimer_;
    NtripServerSession server_;
    CasterServer caster_;
    CasterBaseOutput casterOutput_;
    NtripServerBaseOutput serverOutput_;
    ShareBaseOutput shareOutput_;
    Rtcm3FileOutput fileOutput_;
    std::string mount_;
    std::optional<EcefPoint> mountPoint_;  // the position the mountpoint's record has
    BaseStationSession session_;
};
