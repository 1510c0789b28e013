#pragma once
// The NTRIP client: connects to a caster, asks for a mountpoint (NTRIP 1 or 2), sends the rover's
// GGA when asked, splits the stream into RTCM 3 frames checked by CRC-24Q and writes each whole
// frame to the receiver; re-joins after a drop or a stall with a growing back-off. Qt-free and
// single-threaded: it runs on the UI thread, with its transport's events handed back there.
// Owned by the program, so it runs with its dialog closed; the dialog shows its status.

#include <cstdint>
#include <optional>
#include <string>

#include "ntrip/ByteRateWindow.h"
#include "ntrip/ChunkedDecoder.h"
#include "ntrip/NtripClientObserver.h"
#include "ntrip/NtripClientSettings.h"
#include "ntrip/NtripClientStatus.h"
#include "ntrip/NtripCorrectionSink.h"
#include "ntrip/NtripResponse.h"
#include "ntrip/NtripRoverFix.h"
#include "ntrip/NtripTransport.h"
#include "ntrip/ReconnectBackoff.h"
#include "message/Rtcm3Framer.h"
#include "message/Wgs84.h"
#include "platform/Clock.h"
#include "platform/ObserverList.h"
#include "platform/RepeatingTimer.h"

class NtripClientSession final : private NtripTransportListener {
  public:
    // The timer ticks the GGA, the stall check, the back-off and the rate; everything given
    // outlives the session.
    NtripClientSession(NtripTransport& transport, RepeatingTimer& timer, const Clock& clock,
                       const NtripPositionSource& rover, NtripCorrectionSink& receiver);
    ~NtripClientSession() override;
    NtripClientSession(const NtripClientSession&) = delete;
    NtripClientSession& operator=(const NtripClientSession&) = delete;

    // False, with the reason in the status, when the receiver cannot take corrections (none
    // connected, or a playback), or the settings cannot work (no host or mountpoint...). The
    // client is then kStopped, whatever ran before: nothing started, so nothing failed.
    bool Start(const NtripClientSettings& settings);
    void Stop();
    // The receiver's link closed: the client stops.
    void OnReceiverDisconnected();

    const NtripClientStatus& Status() const;
    // The mountpoint of the last Start, for those that show the client while it runs.
    const std::string& Mountpoint() const { return settings_.mountpoint; }
    // What the last Start was given, the password included, for its dialog to show while it runs.
    const NtripClientSettings& Settings() const { return settings_; }
    void AddObserver(NtripClientObserver& observer);
    void RemoveObserver(NtripClientObserver& observer);

    // How often the timer ticks, and so the least time between two reports while data flows.
    static constexpr int kTickMs = 250;

  private:
    void OnTransportConnected() override;
    void OnTransportData(std::string_view bytes) override;
    void OnTransportClosed(const NtripTransportFailure& failure) override;

    void OnTick();
    void Connect();
    void ConnectOrWait();
    void TakeStreamBytes(std::string_view bytes);
    void Forward(std::string_view bytes, std::optional<int> messageNumber);
    void SendGga(int64_t nowMs);
    std::optional<NtripRoverFix> GgaFix() const;
    void UpdateBaseDistance();
    void UpdateRate(int64_t nowMs);
    void Retry(const std::string& error);
    void Fail(const std::string& error);
    void Halt(NtripClientState state, const std::string& error);
    void SetState(NtripClientState state, const std::string& text);
    // The link is open or being opened.
    bool LinkActive() const;
    void Notify();
    void NotifySoon();

    NtripTransport& transport_;
    RepeatingTimer& timer_;
    const Clock& clock_;
    const NtripPositionSource& rover_;
    NtripCorrectionSink& receiver_;
    ObserverList<NtripClientObserver> observers_;

    NtripClientSettings settings_;
    NtripClientStatus status_;
    NtripResponse response_;
    ChunkedDecoder chunks_;
    Rtcm3Framer framer_;
    ReconnectBackoff backoff_;
    std::optional<EcefPoint> baseEcef_;
    bool connected_ = false;
    int64_t lastActivityMs_ = 0;  // the link's last bytes, header included, for the stall check
    int64_t nextGgaMs_ = 0;
    int64_t lastNotifyMs_ = 0;
    bool notifyPending_ = false;
    ByteRateWindow rate_;  // of the bytes received
};
