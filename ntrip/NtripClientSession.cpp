#include "ntrip/NtripClientSession.h"

#include <chrono>

#include "ntrip/GgaSentence.h"
#include "ntrip/NtripRequest.h"
#include "ntrip/NtripTransportFailureText.h"
#include "ntrip/NtripUrl.h"
#include "ntrip/Rtcm3StationPosition.h"

namespace {

// The time of day a GGA reports when the fix has none of its own: the caster compares it with
// its own UTC, so this is the wall clock, not the session's steady one.
double UtcSecondsOfDayNow() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const double seconds = std::chrono::duration<double>(now).count();
    return seconds - 86400.0 * static_cast<double>(static_cast<int64_t>(seconds / 86400.0));
}

// "RTCM 3", "RTCM 3.2", "RTCM3.3"...; an empty format is taken for RTCM 3, what most casters send.
bool IsRtcm3(const std::string& format) {
    std::string compact;
    for (char c : format) {
        if (c == ' ') continue;
        compact += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return compact.empty() || compact.starts_with("RTCM3");
}

}  // namespace

NtripClientSession::NtripClientSession(NtripTransport& transport, RepeatingTimer& timer, const Clock& clock,
                                       const NtripPositionSource& rover, NtripCorrectionSink& receiver)
    : transport_(transport), timer_(timer), clock_(clock), rover_(rover), receiver_(receiver) {}

NtripClientSession::~NtripClientSession() {
    timer_.Stop();
    transport_.Close();
}

const NtripClientStatus& NtripClientSession::Status() const { return status_; }

void NtripClientSession::AddObserver(NtripClientObserver& observer) { observers_.Add(&observer); }

void NtripClientSession::RemoveObserver(NtripClientObserver& observer) { observers_.Remove(&observer); }

bool NtripClientSession::Start(const NtripClientSettings& settings) {
    transport_.Close();
    timer_.Stop();
    connected_ = false;
    std::string refusal;
    if (!receiver_.CanTakeCorrections())
        refusal = receiver_.IsPlayingBack()
                      ? "corrections need a connected receiver; a playback cannot take them"
                      : "corrections need a connected receiver";
    else if (!NtripUrl::IsValidHost(settings.caster.host))
        refusal = "the caster's host name is empty or not valid";
    else if (settings.caster.port < 1 || settings.caster.port > 65535)
        refusal = "the caster's port must be from 1 to 65535";
    else if (settings.mountpoint.empty())
        refusal = "no mountpoint is chosen";
    else if (settings.version != 1 && settings.version != 2)
        refusal = "the NTRIP version must be 1 or 2";
    else if (settings.ggaIntervalS < 1 || settings.stallTimeoutS < 1)
        refusal = "the GGA interval and the stall time-out must be at least one second";
    if (!refusal.empty()) {
        // Nothing ran, so the client stays stopped; the reason is shown as its last error.
        if (!status_.stoppedMs) status_.stoppedMs = clock_.NowMs();
        status_.state = NtripClientState::kStopped;
        status_.lastError = refusal;
        Notify();
        return false;
    }

    settings_ = settings;
    status_ = NtripClientStatus{};
    status_.rtcm3 = IsRtcm3(settings.streamFormat);
    framer_ = Rtcm3Framer{};
    backoff_.Reset();
    baseEcef_.reset();
    rate_.Clear();
    timer_.Start(kTickMs, [this] { OnTick(); });
    ConnectOrWait();
    return true;
}

void NtripClientSession::Stop() { Halt(NtripClientState::kStopped, ""); }

void NtripClientSession::OnReceiverDisconnected() {
    if (status_.state == NtripClientState::kStopped || status_.state == NtripClientState::kFailed) return;
    Halt(NtripClientState::kStopped, "the receiver was disconnected");
}

void NtripClientSession::Halt(NtripClientState state, const std::string& error) {
    timer_.Stop();
    transport_.Close();
    connected_ = false;
    status_.retryInS = 0;
    status_.bytesPerSecond = 0;
    status_.stoppedMs = clock_.NowMs();
    SetState(state, error);
}

void NtripClientSession::Fail(const std::string& error) { Halt(NtripClientState::kFailed, error); }

bool NtripClientSession::LinkActive() const {
    return status_.state == NtripClientState::kConnecting || status_.state == NtripClientState::kReceiving;
}

std::optional<NtripRoverFix> NtripClientSession::GgaFix() const {
    if (settings_.typedPosition) {
        // A typed position is a fix the user vouches for: quality 1, with no satellite count.
        NtripRoverFix fix;
        fix.position = *settings_.typedPosition;
        return fix;
    }
    return rover_.LatestFix();
}

void NtripClientSession::ConnectOrWait() {
    if (settings_.sendGga && settings_.waitForPosition && !GgaFix()) {
        SetState(NtripClientState::kWaitingForPosition, "waiting for the receiver's position");
        return;
    }
    Connect();
}

void NtripClientSession::Connect() {
    response_ = NtripResponse{};
    chunks_ = ChunkedDecoder{};
    framer_.Reset();
    connected_ = false;
    status_.retryInS = 0;
    lastActivityMs_ = clock_.NowMs();
    SetState(NtripClientState::kConnecting, status_.lastError);
    transport_.Open(settings_.caster.host, settings_.caster.port, settings_.caster.tls, *this);
}

void NtripClientSession::Retry(const std::string& error) {
    transport_.Close();
    connected_ = false;
    status_.retryInS = backoff_.Schedule(clock_.NowMs());
    status_.bytesPerSecond = 0;
    rate_.Clear();
    SetState(NtripClientState::kRetrying, error);
}

void NtripClientSession::OnTransportConnected() {
    if (status_.state != NtripClientState::kConnecting) return;
    connected_ = true;
    std::string gga;
    if (settings_.sendGga) {
        if (const auto fix = GgaFix()) gga = GgaSentence::Build(*fix, UtcSecondsOfDayNow()).value_or("");
        // Without one yet, the first goes on the first tick that has one.
        nextGgaMs_ = clock_.NowMs() + (gga.empty() ? 0 : int64_t{settings_.ggaIntervalS} * 1000);
    }
    transport_.Send(NtripRequest::ForStream(settings_.caster, settings_.mountpoint, settings_.version, gga));
}

void NtripClientSession::OnTransportData(std::string_view bytes) {
    if (!LinkActive()) return;
    lastActivityMs_ = clock_.NowMs();
    // The stream's bytes go through the answer's reader too: after "ICY 200 OK" it still drops
    // header fields a caster may send before the data.
    const bool streaming = response_.kind() == NtripResponse::Kind::kStream;
    std::string body;
    const NtripResponse::Kind kind = response_.Feed(bytes, body);
    // An NTRIP 1 stream's header fields may still run past the header's limit.
    if (streaming && kind == NtripResponse::Kind::kStream) {
        TakeStreamBytes(body);
        return;
    }
    switch (kind) {
        case NtripResponse::Kind::kIncomplete:
            return;
        case NtripResponse::Kind::kStream:
            SetState(NtripClientState::kReceiving, "");
            TakeStreamBytes(body);
            return;
        case NtripResponse::Kind::kSourcetable:
            // A caster answers a mountpoint it does not know with its sourcetable.
            Fail("mountpoint not found: " + settings_.mountpoint);
            return;
        case NtripResponse::Kind::kUnauthorized:
            Fail("wrong user or password");
            return;
        case NtripResponse::Kind::kRefused:
            // A server error may pass; anything else the caster refused will be refused again.
            if (response_.statusCode() >= 500)
                Retry(response_.ErrorWithout(settings_.caster.password));
            else if (response_.statusCode() == 404)
                Fail("mountpoint not found: " + settings_.mountpoint);
            else
                Fail(response_.ErrorWithout(settings_.caster.password));
            return;
        case NtripResponse::Kind::kMalformed:
            Fail(response_.error());
            return;
    }
}

void NtripClientSession::TakeStreamBytes(std::string_view bytes) {
    if (bytes.empty()) return;
    std::string decoded;
    if (response_.chunked()) {
        if (!chunks_.Feed(bytes, decoded)) {
            Retry("the caster's stream is broken: " + chunks_.error());
            return;
        }
        if (chunks_.Finished()) {
            Retry("the caster ended the stream");
            return;
        }
        bytes = decoded;
        if (bytes.empty()) return;
    }
    status_.bytesReceived += bytes.size();
    status_.lastDataMs = clock_.NowMs();
    backoff_.Reset();
    if (status_.rtcm3) {
        bool refused = false;
        framer_.Feed(bytes, [&](std::string_view frame, int messageNumber) {
            if (!refused && status_.state == NtripClientState::kReceiving) {
                Forward(frame, messageNumber);
                refused = status_.state != NtripClientState::kReceiving;
            }
        });
        status_.brokenFrames = framer_.BrokenFrames();
        status_.bytesSkipped = framer_.SkippedBytes();
    } else {
        Forward(bytes, std::nullopt);
    }
    if (status_.state == NtripClientState::kReceiving) NotifySoon();
}

void NtripClientSession::Forward(std::string_view bytes, std::optional<int> messageNumber) {
    if (!receiver_.WriteCorrections(bytes.data(), bytes.size())) {
        // The port is gone or broken: what follows could not reach the receiver either.
        Fail("the receiver's port refused the corrections");
        return;
    }
    status_.bytesForwarded += bytes.size();
    if (!messageNumber) return;
    ++status_.framesForwarded;
    ++status_.messageCounts[*messageNumber];
    if (*messageNumber == 1005 || *messageNumber == 1006) {
        const auto station = Rtcm3StationPosition::Decode(bytes.substr(
            Rtcm3Framer::kHeaderBytes, bytes.size() - Rtcm3Framer::kHeaderBytes - Rtcm3Framer::kCrcBytes));
        if (station) {
            baseEcef_ = station->antennaReferencePoint;
            status_.basePosition = station->Geodetic();
            UpdateBaseDistance();
        }
    }
}

void NtripClientSession::UpdateBaseDistance() {
    if (!baseEcef_) return;
    std::optional<GeodeticPosition> rover;
    if (const auto fix = rover_.LatestFix())
        rover = fix->position;
    else if (settings_.typedPosition)
        rover = settings_.typedPosition;
    if (rover) status_.baseDistanceM = Wgs84::DistanceM(*baseEcef_, Wgs84::ToEcef(*rover));
}

void NtripClientSession::OnTransportClosed(const NtripTransportFailure& failure) {
    if (!LinkActive()) return;
    connected_ = false;
    const std::string text = NtripTransportFailureText(failure);
    // A certificate that does not verify will not verify on the next try either, and must never
    // be passed over.
    if (failure.kind == NtripTransportFailure::Kind::kCertificate) {
        Fail(text);
        return;
    }
    Retry(text);
}

void NtripClientSession::SendGga(int64_t nowMs) {
    if (!connected_ || !settings_.sendGga || nowMs < nextGgaMs_) return;
    const auto fix = GgaFix();
    if (!fix) return;
    const auto gga = GgaSentence::Build(*fix, UtcSecondsOfDayNow());
    if (!gga) return;
    nextGgaMs_ = nowMs + int64_t{settings_.ggaIntervalS} * 1000;
    transport_.Send(*gga);
}

void NtripClientSession::UpdateRate(int64_t nowMs) {
    const double rate = rate_.Sample(nowMs, status_.bytesReceived);
    if (rate != status_.bytesPerSecond) {
        status_.bytesPerSecond = rate;
        notifyPending_ = true;
    }
}

void NtripClientSession::OnTick() {
    const int64_t nowMs = clock_.NowMs();
    switch (status_.state) {
        case NtripClientState::kWaitingForPosition:
            if (GgaFix()) Connect();
            break;
        case NtripClientState::kRetrying:
            if (backoff_.Due(nowMs)) ConnectOrWait();
            break;
        case NtripClientState::kConnecting:
        case NtripClientState::kReceiving:
            if (nowMs - lastActivityMs_ >= int64_t{settings_.stallTimeoutS} * 1000) {
                Retry("no data from the caster for " + std::to_string(settings_.stallTimeoutS) + " s");
                break;
            }
            SendGga(nowMs);
            UpdateRate(nowMs);
            UpdateBaseDistance();
            break;
        case NtripClientState::kStopped:
        case NtripClientState::kFailed:
            return;
    }
    if (notifyPending_) Notify();
}

void NtripClientSession::SetState(NtripClientState state, const std::string& text) {
    status_.state = state;
    status_.lastError = text;
    Notify();
}

void NtripClientSession::NotifySoon() {
    if (clock_.NowMs() - lastNotifyMs_ >= kTickMs)
        Notify();
    else
        notifyPending_ = true;
}

void NtripClientSession::Notify() {
    notifyPending_ = false;
    lastNotifyMs_ = clock_.NowMs();
    const NtripClientStatus status = status_;
    observers_.Tell([&](NtripClientObserver& observer) { observer.OnNtripStatus(status); });
}
