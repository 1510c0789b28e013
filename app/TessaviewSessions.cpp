#include "app/TessaviewSessions.h"

#include <chrono>

namespace {

int64_t UtcNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

TessaviewSessions::TessaviewSessions(const ReceiverWindowServices& services, ReceiverPortControl& port,
                                     LogFileDevice& log, PlaybackControl& playback, StreamTap& tap)
    : connection_(services, port, connectionTimer_, clock_, receiverPort_),
      logging_(services, log, files_, loggingTimer_, localClock_),
      playback_(services, playback),
      profiles_(services, port, connection_, receiverPort_, profileTimer_, clock_),
      almanac_(services),
      quickStart_(services, quickStartTimer_, clock_),
      loaderPort_(services, port, receiverPort_.baudRate),
      loader_(loaderPort_, loaderTimer_, services.router, localClock_),
      share_(services, tap, shareTimer_),
      gpsd_(services.model, tap, connection_, receiverPort_, UtcNowMs),
      ntrip_(services.router, services.link, services.model, connection_, clock_),
      base_(services.router, services.model, share_, logging_, clock_) {}

void TessaviewSessions::Disconnect() {
    ntrip_.Stop();
    connection_.Disconnect();
}

void TessaviewSessions::StopSharing() {
    share_.Stop();
    gpsd_.Stop();
    base_.Stop();
}
