#pragma once

#include "app/TessaviewBaseStation.h"
#include "app/TessaviewGpsd.h"
#include "app/TessaviewNtrip.h"
#include "receiversetup/AlmanacSession.h"
#include "connection/ConnectionSession.h"
#include "logging/DiskLogFileSystem.h"
#include "logging/LoggingSession.h"
#include "playback/PlaybackSession.h"
#include "profiles/ProfileSession.h"
#include "receiversetup/QuickStartSession.h"
#include "connection/ReceiverPortSettings.h"
#include "platform/SystemLocalClock.h"
#include "loaders/LoaderSession.h"
#include "loaders/ReceiverLoaderPort.h"
#include "platform/SteadyClock.h"
#include "platform/qt/QtRepeatingTimer.h"
#include "shell/SessionShutdown.h"
#include "streamshare/StreamShareSession.h"

class LogFileDevice;
class PlaybackControl;
class ReceiverPortControl;
class StreamTap;

// The program's sessions: the receiver link, the logging run, the log playback, the receiver's
// stored profiles, its almanac file exchange and its quick start, the upload of firmware, web
// pages or a geoid table, the NTRIP client that feeds the
// receiver corrections, the server that shares its stream, the gpsd server and the base station, each on the UI loop
// with its timer, where it has one, and the program's clocks. They live as long as the program,
// before and after any window that shows them; the main frame's close and the program's exit end
// them through here.
class TessaviewSessions final : public SessionShutdown {
  public:
    // The services, the receiver's port control, its log file, the playback's file device and the
    // tap of the receiver's stream outlive the sessions.
    TessaviewSessions(const ReceiverWindowServices& services, ReceiverPortControl& port, LogFileDevice& log,
                      PlaybackControl& playback, StreamTap& tap);
    TessaviewSessions(const TessaviewSessions&) = delete;
    TessaviewSessions& operator=(const TessaviewSessions&) = delete;

    ConnectionSession& Connection() { return connection_; }
    LoggingSession& Logging() { return logging_; }
    PlaybackSession& Playback() { return playback_; }
    ProfileSession& Profiles() { return profiles_; }
    AlmanacSession& Almanac() { return almanac_; }
    QuickStartSession& QuickStart() { return quickStart_; }
    LoaderSession& Loader() { return loader_; }
    // The program's one record of the serial port the connection session opened.
    ReceiverPortSettings& ReceiverPort() { return receiverPort_; }
    TessaviewNtrip& Ntrip() { return ntrip_; }
    StreamShareSession& Share() { return share_; }
    TessaviewGpsd& Gpsd() { return gpsd_; }
    TessaviewBaseStation& Base() { return base_; }

    void StopLogging() override { logging_.Stop(); }
    // The client stops with the link: nothing is left to feed. The server keeps listening.
    void Disconnect() override;
    // Both servers of the receiver's data and the base station's outputs.
    void StopSharing() override;

  private:
    const SteadyClock clock_;
    const SystemLocalClock localClock_;
    QtRepeatingTimer connectionTimer_;
    QtRepeatingTimer loggingTimer_;
    QtRepeatingTimer profileTimer_;
    QtRepeatingTimer quickStartTimer_;
    QtRepeatingTimer shareTimer_;
    QtRepeatingTimer loaderTimer_;
    DiskLogFileSystem files_;
    ReceiverPortSettings receiverPort_;
    ConnectionSession connection_;
    LoggingSession logging_;
    PlaybackSession playback_;
    ProfileSession profiles_;
    AlmanacSession almanac_;
    QuickStartSession quickStart_;
    ReceiverLoaderPort loaderPort_;
    LoaderSession loader_;
    StreamShareSession share_;
    // After the connection they observe.
    TessaviewGpsd gpsd_;
    TessaviewNtrip ntrip_;
    // After the share and the logging it writes to.
    TessaviewBaseStation base_;
};
