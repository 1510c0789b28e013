#pragma once
// One gpsd client's side of the protocol, without its socket: it reads the client's request
// lines, answers them, keeps what the client watches, and picks the reports it is sent when the
// receiver state changes. Not locked; its server guards it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gpsd/GpsdDevice.h"
#include "gpsd/GpsdFixReports.h"
#include "gpsd/GpsdServiceReports.h"
#include "model/ReceiverEpochReport.h"
#include "model/ReceiverState.h"
#include "model/ReceiverStateMask.h"

// The last report lines built from the receiver state (RAW may take several lines); an empty
// one was not built yet. nmeaFix and nmeaSky: NMEA sentences made from the state for the fix and
// for the sky. skyParts: SKY's parts, for a reply that has less room than a line (POLL); none:
// the sky line as it is.
struct GpsdReports {
    std::string tpv, sky, gst, raw;
    std::string nmeaFix, nmeaSky;
    std::optional<GpsdSkyParts> skyParts;
};

// The reports an epoch's report calls for: SKY once per epoch (GpsdSkyChanged).
struct GpsdReportKinds {
    bool tpv = false, sky = false, gst = false, raw = false;

    bool Any() const { return tpv || sky || gst || raw; }
    bool operator==(const GpsdReportKinds&) const = default;
};
GpsdReportKinds GpsdReportKindsOf(const ReceiverEpochReport& report, const ReceiverState& state);

// What a client is sent of the receiver's stream: nothing, its NMEA sentences ("nmea":true), its
// sentences as they are and each other packet in hex on a line of its own ("raw":1, as gpsd dumps a
// binary receiver's packets), or every byte as it came ("raw":2 or more).
enum class GpsdStreamWatch { kNone, kSentences, kHexDump, kBytes };

// What a session reads to answer a request.
struct GpsdServiceView {
    const std::optional<GpsdDevice>& device;
    const GpsdReports& latest;
    int64_t nowUtcMs;
};

class GpsdClientSession {
  public:
    // The line sent as the client connects.
    static std::string Greeting() { return GpsdVersionLine(); }

    // Bytes the client sent: the answers to its complete lines, in order, and to a request that
    // ends what came without its line end.
    std::string TakeClientBytes(std::string_view bytes, const GpsdServiceView& view);
    // The lines this client is sent for the reports just built.
    std::string ReportsFor(const GpsdReportKinds& kinds, const GpsdReports& latest,
                           const std::optional<GpsdDevice>& device) const;
    // The NMEA sentences made from the state that this client is sent for the reports just built.
    std::string MadeNmeaFor(const GpsdReportKinds& kinds, const GpsdReports& latest,
                            const std::optional<GpsdDevice>& device) const;
    // JSON reports of the device.
    bool WantsReports(const std::optional<GpsdDevice>& device) const;
    // What it is sent of the receiver's own stream.
    GpsdStreamWatch StreamWatch(const std::optional<GpsdDevice>& device) const;
    // NMEA sentences made from the state ("nmea":true, but not with the receiver's bytes).
    bool WantsMadeNmea(const std::optional<GpsdDevice>& device) const;

    const GpsdWatch& Watch() const { return watch_; }

  private:
    std::string AnswerLine(std::string_view line, const GpsdServiceView& view);
    static std::string PollLine(const GpsdServiceView& view);
    bool Watches(const std::optional<GpsdDevice>& device) const;

    GpsdWatch watch_;
    std::string pending_;
    // The rest of a line over the limit is thrown away up to its end.
    bool discarding_ = false;
};
