#pragma once
// The NTRIP server: feeds a caster's mountpoint with the bytes pushed to it (RTCM 3 frames, taken
// as they are), NTRIP 1 (SOURCE) or NTRIP 2 (POST, chunked), over TLS for an ntrips address;
// re-joins after a drop with the client's growing back-off, and after a caster's refusal (a wrong
// password, a mountpoint it does not take) at most once every kRefusedRetryS, since a caster's
// users are often mended while the base runs. Frames pushed while no caster takes them wait in a
// PushBacklog and go first once one does. Qt-free and single-threaded: it runs
// on the owner's thread, with its transport's events handed back there. The password is never
// shown: a caster's text that echoes it is masked.

#include <cstdint>
#include <string>
#include <string_view>

#include "ntrip/ByteRateWindow.h"
#include "ntrip/NtripResponse.h"
#include "ntrip/NtripServerSettings.h"
#include "ntrip/NtripServerStatus.h"
#include "ntrip/NtripTransport.h"
#include "ntrip/PushBacklog.h"
#include "ntrip/ReconnectBackoff.h"
#include "platform/Clock.h"
#include "platform/RepeatingTimer.h"

class NtripServerSession final : private NtripTransportListener {
  public:
    // The timer ticks the answer time-out, the back-off and the rate; everything given outlives
    // the session.
    NtripServerSession(NtripTransport& transport, RepeatingTimer& timer, const Clock& clock);
    ~NtripServerSession() override;
    NtripServerSession(const NtripServerSession&) = delete;
    NtripServerSession& operator=(const NtripServerSession&) = delete;

    // False, with the reason in the status, when the settings cannot work; the server is then
    // kStopped.
    bool Start(const NtripServerSettings& settings);
    void Stop();
    // Whole frames, in order; sent while the caster takes the mountpoint, held in the backlog
    // while the server waits for one, counted as dropped once the backlog lets them go.
    void Push(std::string_view bytes);

    const NtripServerStatus& Status() const { return status_; }

    static constexpr int kTickMs = 250;
    // The least wait before asking a caster again that refused us.
    static constexpr int kRefusedRetryS = 60;

  private:
    void OnTransportConnected() override;
    void OnTransportData(std::string_view bytes) override;
    void OnTransportClosed(const NtripTransportFailure& failure) override;

    void OnTick();
    void Connect();
    void Retry(const std::string& error, int leastS = 0);
    void SendFrame(std::string_view frame);
    void Halt(NtripServerState state, const std::string& error);

    NtripTransport& transport_;
    RepeatingTimer& timer_;
    const Clock& clock_;
    NtripServerSettings settings_;
    NtripServerStatus status_;
    NtripResponse response_;
    ReconnectBackoff backoff_;
    ByteRateWindow rate_;
    PushBacklog backlog_;
    int64_t connectStartMs_ = 0;
};
