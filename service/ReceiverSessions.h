#pragma once

#include <memory>

#include "connection/ConnectionSession.h"
#include "logging/DiskLogFileSystem.h"
#include "logging/LoggingSession.h"
#include "connection/ReceiverPortSettings.h"
#include "liverinex/LiveRinexWriter.h"
#include "platform/SystemLocalClock.h"
#include "platform/RepeatingTimer.h"
#include "platform/SteadyClock.h"
#include "service/TessaviewBaseStation.h"
#include "service/TessaviewGpsd.h"
#include "service/TessaviewNtrip.h"
#include "streamshare/StreamShareSession.h"

class LogFileDevice;
class ReceiverPortControl;
class StreamTap;

// The sessions every program on the receiver runs, with or without windows: the receiver link,
// the logging run, the NTRIP client that feeds the receiver corrections, the server that shares
// its stream, the gpsd server and the base station, with the program's clocks. Qt-free: the program says how its
// timers are made, and so which loop runs them. Router thread only.
class ReceiverSessions {
  public:
    // The services, the receiver's port control, its log file and the tap of its stream outlive
    // the sessions.
    ReceiverSessions(const ReceiverWindowServices& services, ReceiverPortControl& port, LogFileDevice& log,
                     StreamTap& tap, const RepeatingTimerMaker& makeTimer);
    ~ReceiverSessions();
    ReceiverSessions(const ReceiverSessions&) = delete;
    ReceiverSessions& operator=(const ReceiverSessions&) = delete;

    ConnectionSession& Connection() { return connection_; }
    LoggingSession& Logging() { return logging_; }
    // The RINEX 3.05 written from each of the logging run's files, when asked for.
    LiveRinexWriter& LiveRinex() { return liveRinex_; }
    // The program's one record of the serial port the connection session opened.
    ReceiverPortSettings& ReceiverPort() { return receiverPort_; }
    TessaviewNtrip& Ntrip() { return ntrip_; }
    StreamShareSession& Share() { return share_; }
    TessaviewGpsd& Gpsd() { return gpsd_; }
    TessaviewBaseStation& Base() { return base_; }
    const Clock& SteadyTime() const { return clock_; }
    const LocalClock& LocalTime() const { return localClock_; }

    // The client stops with the link: nothing is left to feed. The servers keep listening.
    void Disconnect();
    // Both servers of the receiver's data and the base station's outputs.
    void StopSharing();

  private:
    const SteadyClock clock_;
    const SystemLocalClock localClock_;
    const std::unique_ptr<RepeatingTimer> connectionTimer_;
    const std::unique_ptr<RepeatingTimer> loggingTimer_;
    const std::unique_ptr<RepeatingTimer> shareTimer_;
    DiskLogFileSystem files_;
    ReceiverPortSettings receiverPort_;
    ConnectionSession connection_;
    LoggingSession logging_;
    // Observes the logging run.
    LiveRinexWriter liveRinex_;
    StreamShareSession share_;
    // After the connection they observe.
    TessaviewGpsd gpsd_;
    TessaviewNtrip ntrip_;
    // After the share and the logging it writes to.
    TessaviewBaseStation base_;
};
