#pragma once
// The program's multi-image download session as the tests build it: over the real I/O layer, on
// the Qt timer, its states timed by the test's clock and its log stamped with the local time.

#include "connection/ReceiverPortSettings.h"
#include "flexio/ReceiverConnection.h"
#include "flexio/ReceiverPortControl.h"
#include "loaders/ReceiverUnifileLink.h"
#include "loaders/UnifileSession.h"
#include "model/ReceiverWindowServices.h"
#include "platform/SystemLocalClock.h"
#include "platform/qt/QtRepeatingTimer.h"

class TestUnifileSession {
  public:
    // Everything given outlives the session.
    TestUnifileSession(const ReceiverWindowServices& services, ReceiverPortControl& port,
                       ReceiverConnection& connection, ReceiverPortSettings& receiverPort, const Clock& clock)
        : port_(services, port, connection, receiverPort.baudRate), session(port_, timer_, clock, localClock_) {}

  private:
    ReceiverUnifileLink port_;
    QtRepeatingTimer timer_;
    SystemLocalClock localClock_;

  public:
    UnifileSession session;
};
