#include "caster/CasterServer.h"

#include "caster/CasterSourcetable.h"
#include "caster/CasterTlsLink.h"
#include "ntrip/ChunkedEncoder.h"
#include "platform/ProgramVersion.h"
#include "streamshare/StreamShareServer.h"

namespace {

constexpr char kLastChunk[] = "0\r\n\r\n";

bool IsLoopback(const std::string& address) { return address.starts_with("127.") || address == "::1"; }

bool IsMountName(const std::string& name) {
    if (name.empty() || name.size() > 100) return false;
    for (char c : name) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '-' || c == '_' || c == '.';
        if (!allowed) return false;
    }
    return true;
}

std::string Server() { return std::string("Server: NTRIP Tessaview/") + kProgramVersion + "\r\n"; }

std::string StreamAnswer(bool ntrip2) {
    if (!ntrip2) return "ICY 200 OK\r\n";
    return "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\n" + Server() +
           "Content-Type: gnss/data\r\nCache-Control: no-store, no-cache, max-age=0\r\nPragma: no-cache\r\n"
           "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
}

std::string ErrorAnswer(bool ntrip2, const std::string& status, const std::string& extraFields) {
    return std::string(ntrip2 ? "HTTP/1.1 " : "HTTP/1.0 ") + status + "\r\n" +
           (ntrip2 ? "Ntrip-Version: Ntrip/2.0\r\n" : "") + Server() + extraFields +
           "Content-Length: 0\r\nConnection: close\r\n\r\n";
}

}  // namespace

CasterServer::CasterServer(const Clock& clock) : CasterServer(clock, StreamShareServer::kClientQueueBytes) {}

CasterServer::CasterServer(const Clock& clock, size_t clientQueueBytes)
    : clock_(clock), server_(clientQueueBytes, kMaxClients) {}

CasterServer::~CasterServer() { server_.Stop(); }

bool CasterServer::Start(const CasterSettings& settings, std::string* error) {
    Stop();
    if (settings.users.empty() && !IsLoopback(settings.address)) {
        *error = "The caster on " + settings.address +
                 " would take clients from other computers: set at least one user and password first.";
        return false;
    }
    for (const CasterUser& user : settings.users) {
        if (user.name.empty() || user.name.find(':') != std::string::npos || user.password.empty()) {
            *error = "Every caster user needs a name without ':' and a password.";
            return false;
        }
    }
    tls_.reset();
    if (settings.tlsCertificateFile.empty() != settings.tlsKeyFile.empty()) {
        *error = "TLS needs both a certificate file and its private key file.";
        return false;
    }
    if (!settings.tlsCertificateFile.empty()) {
        std::string reason;
        tls_ = TlsServerContext::Load(settings.tlsCertificateFile, settings.tlsKeyFile, &reason);
        if (!tls_) {
            *error = "The caster cannot use TLS: " + reason;
            return false;
        }
    }
    {
        std::lock_guard lock(mutex_);
        settings_ = settings;
        clients_.clear();
        unauthorized_ = 0;
    }
    return server_.Start(settings.address, settings.port, this, error);
}

void CasterServer::Stop() {
    server_.Stop();
    std::lock_guard lock(mutex_);
    clients_.clear();
}

bool CasterServer::AddMount(const CasterMountInfo& info, std::string* error) {
    if (!IsMountName(info.name)) {
        *error = "\"" + info.name + "\" is not a mountpoint name: use letters, digits, '-', '_' and '.'.";
        return false;
    }
    std::lock_guard lock(mutex_);
    mounts_[info.name].info = info;
    return true;
}

void CasterServer::RemoveMount(const std::string& name) {
    std::lock_guard lock(mutex_);
    if (mounts_.erase(name) == 0) return;
    for (auto& [id, client] : clients_) {
        if (client.mount != name) continue;
        client.mount.clear();
        // NTRIP 2 clients see the stream end, not a broken link.
        if (client.chunked) server_.PushTo(id, kLastChunk, sizeof kLastChunk - 1);
        server_.CloseWhenSent(id);
    }
}

void CasterServer::Push(const std::string& mount, std::string_view bytes) {
    if (bytes.empty()) return;
    const int64_t nowMs = clock_.NowMs();
    std::lock_guard lock(mutex_);
    const auto found = mounts_.find(mount);
    if (found == mounts_.end()) return;
    found->second.traffic.Feed(bytes, nowMs);
    std::string chunk;
    for (const auto& [id, client] : clients_) {
        if (client.mount != mount) continue;
        if (client.chunked) {
            if (chunk.empty()) chunk = ChunkOf(bytes);
            server_.PushTo(id, chunk.data(), chunk.size());
        } else {
            server_.PushTo(id, bytes.data(), bytes.size());
        }
    }
    CloseSilentClients(nowMs);
}

void CasterServer::OnClientJoined(ShareTcpServer::ClientId id) {
    const int64_t nowMs = clock_.NowMs();
    std::lock_guard lock(mutex_);
    clients_[id].joinedMs = nowMs;
    CloseSilentClients(nowMs);
}

void CasterServer::OnClientBytes(ShareTcpServer::ClientId id, std::string bytes) {
    std::lock_guard lock(mutex_);
    const auto found = clients_.find(id);
    // A v1 client's GGA after its request, and anything after an answer, is not read.
    if (found == clients_.end() || found->second.answered) return;
    Client& client = found->second;
    switch (client.request.Feed(bytes)) {
        case CasterRequest::Kind::kIncomplete:
            return;
        case CasterRequest::Kind::kMalformed:
            AnswerAndClose(id, client, ErrorAnswer(false, "400 Bad Request", ""));
            return;
        case CasterRequest::Kind::kComplete:
            Answer(id, client);
            return;
    }
}

std::unique_ptr<ShareClientLink> CasterServer::OpenLink(int fd) {
    if (!tls_) return ShareTcpServer::Hooks::OpenLink(fd);
    return CasterTlsLink::Accept(fd, *tls_);
}

void CasterServer::OnClientLeft(ShareTcpServer::ClientId id) {
    std::lock_guard lock(mutex_);
    clients_.erase(id);
}

void CasterServer::Answer(ShareTcpServer::ClientId id, Client& client) {
    const CasterRequest& request = client.request;
    const bool ntrip2 = request.ntrip2();
    if (request.method() != "GET") {
        AnswerAndClose(id, client, ErrorAnswer(ntrip2, "405 Method Not Allowed", "Allow: GET\r\n"));
        return;
    }
    if (!mounts_.contains(request.mountpoint())) {
        AnswerAndClose(id, client, CasterSourcetable::Answer(SourcetableLocked(clock_.NowMs()), ntrip2));
        return;
    }
    if (!Authorized(request)) {
        ++unauthorized_;
        AnswerAndClose(id, client,
                       ErrorAnswer(ntrip2, "401 Unauthorized",
                                   "WWW-Authenticate: Basic realm=\"/" + request.mountpoint() + "\"\r\n"));
        return;
    }
    client.answered = true;
    client.mount = request.mountpoint();
    client.chunked = ntrip2;
    const std::string answer = StreamAnswer(ntrip2);
    server_.PushTo(id, answer.data(), answer.size());
}

void CasterServer::AnswerAndClose(ShareTcpServer::ClientId id, Client& client, const std::string& answer) {
    client.answered = true;
    server_.PushTo(id, answer.data(), answer.size());
    server_.CloseWhenSent(id);
}

bool CasterServer::Authorized(const CasterRequest& request) const {
    if (settings_.users.empty()) return true;
    if (!request.user()) return false;
    for (const CasterUser& user : settings_.users)
        if (user.name == *request.user() && user.password == request.password()) return true;
    return false;
}

void CasterServer::CloseSilentClients(int64_t nowMs) {
    for (auto& [id, client] : clients_) {
        if (client.answered || nowMs - client.joinedMs < kRequestTimeoutMs) continue;
        client.answered = true;
        server_.CloseWhenSent(id);
    }
}

std::string CasterServer::SourcetableLocked(int64_t nowMs) const {
    std::vector<CasterSourcetableEntry> entries;
    for (const auto& [name, mount] : mounts_)
        entries.push_back({mount.info, mount.traffic.FormatDetails(),
                           static_cast<int>(mount.traffic.BitsPerSecond(nowMs) + 0.5), mount.traffic.NavSystems()});
    return CasterSourcetable::Build(settings_, settings_.address, server_.Port(), entries);
}

std::string CasterServer::Sourcetable() const {
    const int64_t nowMs = clock_.NowMs();
    std::lock_guard lock(mutex_);
    return SourcetableLocked(nowMs);
}

CasterStatus CasterServer::Status() const {
    const int64_t nowMs = clock_.NowMs();
    const StreamShareStatus sockets = server_.Snapshot();
    std::lock_guard lock(mutex_);
    CasterStatus status;
    status.listening = sockets.listening;
    status.endpoint = sockets.endpoint;
    status.clients = static_cast<int>(sockets.clients.size());
    status.bytesSent = sockets.bytesSent;
    status.clientsRefused = sockets.clientsRefused;
    status.clientsDropped = sockets.clientsDropped;
    status.clientsUnauthorized = unauthorized_;
    status.tls = sockets.listening && !settings_.tlsCertificateFile.empty();
    for (const auto& [name, mount] : mounts_) {
        CasterMountStatus entry{name, 0, mount.traffic.Bytes(), mount.traffic.BitsPerSecond(nowMs)};
        for (const auto& [id, client] : clients_)
            if (client.mount == name) ++entry.clients;
        status.mounts.push_back(entry);
    }
    return status;
}
