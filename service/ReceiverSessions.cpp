#include "service/ReceiverSessions.h"

#include <chrono>

namespace {

int64_t UtcNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ReceiverSessions::ReceiverSessions(const ReceiverWindowServices& services, ReceiverPortControl& port,
                                   LogFileDevice& log, StreamTap& tap, const RepeatingTimerMaker& makeTimer)
    : connectionTimer_(makeTimer()),
      loggingTimer_(makeTimer()),
      shareTimer_(makeTimer()),
      connection_(services, port, *connectionTimer_, clock_, receiverPort_),
      logging_(services, log, files_, *loggingTimer_, localClock_),
      liveRinex_(services.router),
      share_(services, tap, *shareTimer_),
      gpsd_(services.model, services.link, tap, connection_, receiverPort_, UtcNowMs),
      ntrip_(services.router, services.link, services.model, connection_, clock_, makeTimer),
      base_(services.router, services.model, connection_, services.link, share_, logging_, clock_,
            makeTimer) {
    logging_.AddObserver(&liveRinex_);
}

ReceiverSessions::~ReceiverSessions() { logging_.RemoveObserver(&liveRinex_); }

void ReceiverSessions::Disconnect() {
    ntrip_.Stop();
    connection_.Disconnect();
}

void ReceiverSessions::StopSharing() {
    share_.Stop();
    gpsd_.Stop();
    base_.Stop();
}
