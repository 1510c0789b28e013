#include "gpsd/GpsdClientSession.h"

#include <algorithm>

#include "gpsd/GpsdRequestReader.h"
#include "gpsd/GpsdSkySource.h"

GpsdReportKinds GpsdReportKindsOf(const ReceiverEpochReport& report, const ReceiverState& state) {
    using namespace ReceiverStateChange;
    const ReceiverStateMask changes = report.changes;
    GpsdReportKinds kinds;
    kinds.tpv = (changes & (kFixTime | kFixSolution | kFixPosition | kFixVelocity | kFixErrors)) != 0;
    kinds.sky = GpsdSkyChanged(state, report);
    kinds.gst = (changes & kFixErrors) != 0;
    kinds.raw = (changes & kMeasurements) != 0;
    return kinds;
}

std::string GpsdClientSession::TakeClientBytes(std::string_view bytes, const GpsdServiceView& view) {
    std::string answers;
    for (const char c : bytes) {
        if (c == '\n') {
            if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
            if (!discarding_ && !pending_.empty()) answers += AnswerLine(pending_, view);
            pending_.clear();
            discarding_ = false;
            continue;
        }
        if (discarding_) continue;
        pending_ += c;
        // Room for a CR before the line end.
        if (pending_.size() > kGpsdMaxRequestLength + 1) {
            answers += AnswerLine(pending_, view);
            pending_.clear();
            discarding_ = true;
        }
    }
    // gpsd takes what one read brought as a line: a request sent without its line end is answered
    // once what came ends one, and a request still coming in pieces waits for the rest.
    if (!discarding_ && (pending_.ends_with(';') || pending_.ends_with('}'))) {
        answers += AnswerLine(pending_, view);
        pending_.clear();
    }
    return answers;
}

std::string GpsdClientSession::AnswerLine(std::string_view line, const GpsdServiceView& view) {
    std::string answers;
    for (const GpsdRequest& request : ReadGpsdRequestLine(line)) {
        switch (request.command) {
            case GpsdCommand::kVersion:
                answers += GpsdVersionLine();
                break;
            case GpsdCommand::kDevices:
                answers += GpsdDevicesLine(view.device);
                break;
            case GpsdCommand::kWatch: {
                const GpsdWatchChange& change = request.watch;
                if (change.device && (!view.device || *change.device != view.device->path)) {
                    answers += GpsdErrorLine("No such device as " + *change.device);
                    break;
                }
                watch_.enable = change.enable.value_or(true);
                watch_.json = change.json.value_or(watch_.json);
                watch_.nmea = change.nmea.value_or(watch_.nmea);
                watch_.raw = change.raw.value_or(watch_.raw);
                watch_.scaled = change.scaled.value_or(watch_.scaled);
                watch_.device = change.device.value_or(watch_.device);
                if (watch_.enable) answers += GpsdDevicesLine(view.device);
                answers += GpsdWatchLine(watch_);
                break;
            }
            case GpsdCommand::kPoll:
                answers += PollLine(view);
                break;
            case GpsdCommand::kDevice:
                if (request.changesDevice)
                    answers += GpsdErrorLine("Device settings cannot be changed through this server");
                else if (!view.device || (request.path && *request.path != view.device->path))
                    answers += GpsdErrorLine("No such device");
                else
                    answers += GpsdDeviceLine(*view.device);
                break;
            case GpsdCommand::kError:
                answers += GpsdErrorLine(request.error);
                break;
        }
    }
    return answers;
}

std::string GpsdClientSession::PollLine(const GpsdServiceView& view) {
    const GpsdReports& latest = view.latest;
    const bool open = view.device.has_value();
    if (!latest.skyParts) return GpsdPollLine(view.nowUtcMs, open, latest.tpv, latest.gst, latest.sky);
    // POLL holds SKY whole, without its line end: SKY gets the room the rest leaves.
    const size_t rest = GpsdPollLine(view.nowUtcMs, open, latest.tpv, latest.gst, {}).size();
    const size_t room = kGpsdMaxReportBytes + 2 - std::min(kGpsdMaxReportBytes, rest);
    return GpsdPollLine(view.nowUtcMs, open, latest.tpv, latest.gst, GpsdSkyLine(*latest.skyParts, room));
}

bool GpsdClientSession::Watches(const std::optional<GpsdDevice>& device) const {
    return watch_.enable && device && (watch_.device.empty() || watch_.device == device->path);
}

std::string GpsdClientSession::ReportsFor(const GpsdReportKinds& kinds, const GpsdReports& latest,
                                          const std::optional<GpsdDevice>& device) const {
    if (!WantsReports(device)) return {};
    std::string lines;
    if (kinds.tpv) lines += latest.tpv;
    if (kinds.gst) lines += latest.gst;
    if (kinds.sky) lines += latest.sky;
    if (kinds.raw) lines += latest.raw;
    return lines;
}

std::string GpsdClientSession::MadeNmeaFor(const GpsdReportKinds& kinds, const GpsdReports& latest,
                                           const std::optional<GpsdDevice>& device) const {
    if (!WantsMadeNmea(device)) return {};
    return (kinds.tpv ? latest.nmeaFix : std::string()) + (kinds.sky ? latest.nmeaSky : std::string());
}

bool GpsdClientSession::WantsReports(const std::optional<GpsdDevice>& device) const {
    return watch_.json && Watches(device);
}

GpsdStreamWatch GpsdClientSession::StreamWatch(const std::optional<GpsdDevice>& device) const {
    if (!Watches(device)) return GpsdStreamWatch::kNone;
    if (watch_.raw >= 2) return GpsdStreamWatch::kBytes;
    if (watch_.raw == 1) return GpsdStreamWatch::kHexDump;
    return watch_.nmea ? GpsdStreamWatch::kSentences : GpsdStreamWatch::kNone;
}

bool GpsdClientSession::WantsMadeNmea(const std::optional<GpsdDevice>& device) const {
    return watch_.nmea && watch_.raw < 2 && Watches(device);
}
