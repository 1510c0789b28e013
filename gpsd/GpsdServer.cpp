#include "gpsd/GpsdServer.h"

#include "gpsd/GpsdFixReports.h"
#include "gpsd/GpsdRawReport.h"

GpsdServer::GpsdServer(UtcClock utcNowMs, size_t clientQueueBytes)
    : utcNowMs_(std::move(utcNowMs)), sockets_(clientQueueBytes, kMaxClients, ShareTcpServer::Sending::kAtOnceWhereFree) {}

GpsdServer::~GpsdServer() { Stop(); }

bool GpsdServer::Start(const GpsdServerSettings& settings, std::string* error) {
    if (IsRunning()) {
        *error = "The server is running already.";
        return false;
    }
    filter_.Reset();
    hexDump_.Reset();
    {
        std::lock_guard lock(lock_);
        receiverNmea_.Reset();
    }
    return sockets_.Start(settings.address, settings.port, this, error);
}

void GpsdServer::Stop() {
    sockets_.Stop();
    std::lock_guard lock(lock_);
    sessions_.clear();
}

void GpsdServer::SetDevice(std::optional<GpsdDevice> device) {
    std::lock_guard lock(lock_);
    // Another port may carry another receiver, which sends other sentences.
    if (device_.has_value() != device.has_value() || (device && device_->path != device->path))
        receiverNmea_.Reset();
    device_ = std::move(device);
    lastFixGpsMs_.reset();
}

void GpsdServer::MeasureCycle(const GpsTime& fixTime) {
    const int64_t fixMs = int64_t(fixTime.week) * kGpsMsPerWeek + fixTime.millisecondsOfWeek;
    if (device_ && lastFixGpsMs_ && fixMs > *lastFixGpsMs_ && fixMs - *lastFixGpsMs_ <= kLongestCycleMs)
        device_->cycleS = double(fixMs - *lastFixGpsMs_) / 1000;
    lastFixGpsMs_ = fixMs;
}

int GpsdServer::Watchers() const {
    std::lock_guard lock(lock_);
    int watchers = 0;
    for (const auto& [client, session] : sessions_) watchers += session.WantsReports(device_) ? 1 : 0;
    return watchers;
}

void GpsdServer::OnReceiverEpoch(const ReceiverState& state, const ReceiverEpochReport& report) {
    const ReceiverStateMask changes = report.changes;
    const GpsdReportKinds kinds = GpsdReportKindsOf(report, state);
    if (!kinds.Any()) return;
    std::lock_guard lock(lock_);
    if ((changes & ReceiverStateChange::kFixTime) != 0 && state.fix.gpsTime) MeasureCycle(*state.fix.gpsTime);
    const std::string device = device_ ? device_->path : std::string();
    if (kinds.tpv) latest_.tpv = GpsdTpvLine(state, device);
    if (kinds.sky) {
        latest_.skyParts = GpsdSkyPartsOf(state, device);
        latest_.sky = GpsdSkyLine(*latest_.skyParts);
    }
    if (kinds.gst) latest_.gst = GpsdGstLine(state, device);
    if (kinds.raw) latest_.raw = rawReporter_.Lines(state, device);
    // Sentences are made only while a client watches them; one that starts later gets them from
    // the next change on, as it would anyway.
    bool nmeaWatched = false;
    for (const auto& [client, session] : sessions_) nmeaWatched = nmeaWatched || session.WantsMadeNmea(device_);
    if (kinds.tpv) latest_.nmeaFix = nmeaWatched ? NmeaFixSentences(state, receiverNmea_) : std::string();
    if (kinds.sky) latest_.nmeaSky = nmeaWatched ? NmeaSkySentences(state, receiverNmea_) : std::string();
    // Clients that watch alike get the same bytes: made once for each way of watching, and queued
    // for all of its clients at once. The fix's lines (JSON, then NMEA) come before the sky's.
    const GpsdReportKinds fixKinds{kinds.tpv, false, kinds.gst, false};
    const GpsdReportKinds skyKinds{false, kinds.sky, false, kinds.raw};
    for (Audience& audience : audiences_) {
        audience.made = false;
        audience.clients.clear();
    }
    for (const auto& [client, session] : sessions_) {
        Audience& audience =
            audiences_[(session.WantsReports(device_) ? 2 : 0) + (session.WantsMadeNmea(device_) ? 1 : 0)];
        if (!audience.made) {
            audience.lines = session.ReportsFor(fixKinds, latest_, device_);
            audience.lines += session.MadeNmeaFor(fixKinds, latest_, device_);
            audience.lines += session.ReportsFor(skyKinds, latest_, device_);
            audience.lines += session.MadeNmeaFor(skyKinds, latest_, device_);
            audience.made = true;
        }
        if (!audience.lines.empty()) audience.clients.push_back(client);
    }
    for (const Audience& audience : audiences_)
        sockets_.PushToEach(audience.clients, audience.lines.data(), audience.lines.size());
}

void GpsdServer::TakeStreamBytes(const char* bytes, size_t length) {
    if (!sockets_.HasClients()) {
        // A sentence or packet begun now has no one to go to, and the next bytes may not follow it.
        filter_.Reset();
        hexDump_.Reset();
        return;
    }
    sentences_.clear();
    filter_.Feed(bytes, length, &sentences_);
    std::lock_guard lock(lock_);
    receiverNmea_.Note(sentences_);
    byteClients_.clear();
    nmeaClients_.clear();
    hexClients_.clear();
    for (const auto& [client, session] : sessions_) {
        switch (session.StreamWatch(device_)) {
            case GpsdStreamWatch::kBytes:
                byteClients_.push_back(client);
                break;
            case GpsdStreamWatch::kHexDump:
                hexClients_.push_back(client);
                break;
            case GpsdStreamWatch::kSentences:
                if (!sentences_.empty()) nmeaClients_.push_back(client);
                break;
            case GpsdStreamWatch::kNone:
                break;
        }
    }
    sockets_.PushToEach(byteClients_, bytes, length);
    sockets_.PushToEach(nmeaClients_, sentences_.data(), sentences_.size());
    if (hexClients_.empty()) {
        hexDump_.Reset();
        return;
    }
    hexLines_.clear();
    hexDump_.Feed(bytes, length, &hexLines_);
    sockets_.PushToEach(hexClients_, hexLines_.data(), hexLines_.size());
}

void GpsdServer::OnClientJoined(ShareTcpServer::ClientId client) {
    std::lock_guard lock(lock_);
    sessions_.emplace(client, GpsdClientSession());
    const std::string greeting = GpsdClientSession::Greeting();
    sockets_.PushTo(client, greeting.data(), greeting.size());
}

void GpsdServer::OnClientBytes(ShareTcpServer::ClientId client, std::string bytes) {
    std::lock_guard lock(lock_);
    auto it = sessions_.find(client);
    if (it == sessions_.end()) return;
    const std::string answers = it->second.TakeClientBytes(bytes, {device_, latest_, utcNowMs_()});
    if (!answers.empty()) sockets_.PushTo(client, answers.data(), answers.size());
}

void GpsdServer::OnClientLeft(ShareTcpServer::ClientId client) {
    std::lock_guard lock(lock_);
    sessions_.erase(client);
}
