#include "app/TessaviewSessions.h"

TessaviewSessions::TessaviewSessions(const ReceiverWindowServices& services, ReceiverPortControl& port,
                                     LogFileDevice& log)
    : connection_(services, port, connectionTimer_, clock_, receiverPort_),
      logging_(services, log, files_, loggingTimer_, localClock_) {}
