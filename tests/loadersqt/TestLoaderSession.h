#pragma once
// The program's loader session as the tests build it: over the real I/O layer, on the Qt timer,
// its log stamped with the system's local time.

#include "connection/ReceiverPortSettings.h"
#include "platform/SystemLocalClock.h"
#include "flexio/ReceiverPortControl.h"
#include "loaders/LoaderSession.h"
#include "loaders/ReceiverLoaderPort.h"
#include "model/ReceiverWindowServices.h"
#include "platform/qt/QtRepeatingTimer.h"

class TestLoaderSession {
  public:
    // Everything given outlives the session.
    TestLoaderSession(const ReceiverWindowServices& services, ReceiverPortControl& port,
                      ReceiverPortSettings& receiverPort)
        : port_(services, port, receiverPort.baudRate), session(port_, timer_, services.router, clock_) {}

  private:
    ReceiverLoaderPort port_;
    QtRepeatingTimer timer_;
    SystemLocalClock clock_;

  public:
    LoaderSession session;
};
