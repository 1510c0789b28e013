#include "app/TessaviewSessions.h"

TessaviewSessions::TessaviewSessions(const ReceiverWindowServices& services, ReceiverPortControl& port,
                                     LogFileDevice& log, PlaybackControl& playback, StreamTap& tap)
    : connection_(services, port, connectionTimer_, clock_, receiverPort_),
      logging_(services, log, files_, loggingTimer_, localClock_),
      playback_(services, playback),
      profiles_(services, port, connection_, receiverPort_, profileTimer_, clock_),
      almanac_(services),
      quickStart_(services, quickStartTimer_, clock_),
      share_(services, tap, shareTimer_),
      ntrip_(services.router, services.link, services.model, connection_, clock_) {}

void TessaviewSessions::Disconnect() {
    ntrip_.Stop();
    connection_.Disconnect();
}
