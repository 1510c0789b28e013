#include "ntrip/NtripServerSession.h"

#include "ntrip/ChunkedEncoder.h"
#include "ntrip/NtripRequest.h"
#include "ntrip/NtripTransportFailureText.h"
#include "ntrip/NtripUrl.h"
#include "ntrip/SecretText.h"

namespace {

// NTRIP 1 puts the password in the request line as it is.
bool FitsRequestLine(const std::string& password) {
    for (char c : password)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

std::string Refusal(const NtripServerSettings& settings) {
    if (!NtripUrl::IsValidHost(settings.caster.host)) return "the caster's host name is empty or not valid";
    if (settings.caster.port < 1 || settings.caster.port > 65535) return "the caster's port must be from 1 to 65535";
    if (settings.mountpoint.empty()) return "no mountpoint is given";
    if (settings.version != 1 && settings.version != 2) return "the NTRIP version must be 1 or 2";
    if (settings.caster.password.empty()) return "the caster's password is not set";
    if (settings.version == 1 && !FitsRequestLine(settings.caster.password))
        return "an NTRIP 1 password cannot hold spaces or control characters";
    if (settings.answerTimeoutS < 1) return "the answer time-out must be at least one second";
    return {};
}

}  // namespace

NtripServerSession::NtripServerSession(NtripTransport& transport, RepeatingTimer& timer, const Clock& clock)
    : transport_(transport), timer_(timer), clock_(clock) {}

NtripServerSession::~NtripServerSession() {
    timer_.Stop();
    transport_.Close();
}

bool NtripServerSession::Start(const NtripServerSettings& settings) {
    transport_.Close();
    timer_.Stop();
    const std::string refusal = Refusal(settings);
    if (!refusal.empty()) {
        status_.state = NtripServerState::kStopped;
        status_.lastError = refusal;
        return false;
    }
    settings_ = settings;
    status_ = NtripServerStatus{};
    backoff_.Reset();
    rate_.Clear();
    backlog_ = PushBacklog{};
    timer_.Start(kTickMs, [this] { OnTick(); });
    Connect();
    return true;
}

void NtripServerSession::Stop() { Halt(NtripServerState::kStopped, ""); }

void NtripServerSession::Halt(NtripServerState state, const std::string& error) {
    timer_.Stop();
    transport_.Close();
    status_.state = state;
    status_.lastError = error;
    status_.retryInS = 0;
    status_.bytesPerSecond = 0;
    backlog_.Clear();
    status_.bytesQueued = 0;
}

void NtripServerSession::Connect() {
    response_ = NtripResponse{};
    connectStartMs_ = clock_.NowMs();
    status_.retryInS = 0;
    status_.state = NtripServerState::kConnecting;
    transport_.Open(settings_.caster.host, settings_.caster.port, settings_.caster.tls, *this);
}

void NtripServerSession::Retry(const std::string& error, int leastS) {
    transport_.Close();
    status_.state = NtripServerState::kRetrying;
    status_.lastError = error;
    status_.retryInS = backoff_.Schedule(clock_.NowMs(), leastS);
    status_.bytesPerSecond = 0;
    rate_.Clear();
}

void NtripServerSession::Push(std::string_view bytes) {
    if (bytes.empty() || !status_.Running()) return;
    if (status_.state == NtripServerState::kSending) {
        SendFrame(bytes);
        return;
    }
    backlog_.Add(bytes, clock_.NowMs());
    status_.bytesQueued = backlog_.Bytes();
    status_.bytesDropped = backlog_.DroppedBytes();
}

void NtripServerSession::SendFrame(std::string_view frame) {
    transport_.Send(settings_.version == 1 ? std::string(frame) : ChunkOf(frame));
    status_.bytesSent += frame.size();
}

void NtripServerSession::OnTransportConnected() {
    if (status_.state != NtripServerState::kConnecting) return;
    transport_.Send(NtripRequest::ForUpload(settings_.caster, settings_.mountpoint, settings_.version));
}

void NtripServerSession::OnTransportData(std::string_view bytes) {
    if (status_.state != NtripServerState::kConnecting) return;  // a caster's later words mean nothing
    std::string body;
    switch (response_.Feed(bytes, body)) {
        case NtripResponse::Kind::kIncomplete:
            return;
        case NtripResponse::Kind::kStream:
            status_.state = NtripServerState::kSending;
            status_.lastError.clear();
            backoff_.Reset();
            // What the outage held goes first, as long as it is young enough to be of use.
            for (const std::string& frame : backlog_.Take(clock_.NowMs())) SendFrame(frame);
            status_.bytesQueued = 0;
            status_.bytesDropped = backlog_.DroppedBytes();
            return;
        case NtripResponse::Kind::kSourcetable:
            Retry("the caster answered with its sourcetable: it does not take this mountpoint",
                  kRefusedRetryS);
            return;
        case NtripResponse::Kind::kUnauthorized:
            Retry("wrong user or password", kRefusedRetryS);
            return;
        case NtripResponse::Kind::kRefused:
            // A server error, or a mountpoint still held by the last link, may pass soon.
            if (response_.statusCode() >= 500 || response_.statusCode() == 409 || response_.statusCode() == 0)
                Retry(response_.ErrorWithout(settings_.caster.password));
            else
                Retry(response_.ErrorWithout(settings_.caster.password), kRefusedRetryS);
            return;
        case NtripResponse::Kind::kMalformed:
            Retry(WithoutSecret(response_.error(), settings_.caster.password), kRefusedRetryS);
            return;
    }
}

void NtripServerSession::OnTransportClosed(const NtripTransportFailure& failure) {
    if (status_.state != NtripServerState::kConnecting && status_.state != NtripServerState::kSending) return;
    const std::string text = WithoutSecret(NtripTransportFailureText(failure), settings_.caster.password);
    // A certificate that does not verify will not verify on the next try either.
    if (failure.kind == NtripTransportFailure::Kind::kCertificate) {
        Halt(NtripServerState::kFailed, text);
        return;
    }
    Retry(text);
}

void NtripServerSession::OnTick() {
    const int64_t nowMs = clock_.NowMs();
    switch (status_.state) {
        case NtripServerState::kRetrying:
            if (backoff_.Due(nowMs)) Connect();
            break;
        case NtripServerState::kConnecting:
            if (nowMs - connectStartMs_ >= int64_t{settings_.answerTimeoutS} * 1000)
                Retry("no answer from the caster for " + std::to_string(settings_.answerTimeoutS) + " s");
            break;
        case NtripServerState::kSending:
            status_.bytesPerSecond = rate_.Sample(nowMs, status_.bytesSent);
            break;
        case NtripServerState::kStopped:
        case NtripServerState::kFailed:
            break;
    }
}
