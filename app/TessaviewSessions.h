#pragma once

#include "receiversetup/AlmanacSession.h"
#include "playback/PlaybackSession.h"
#include "profiles/ProfileSession.h"
#include "receiversetup/QuickStartSession.h"
#include "platform/keychain/QtKeychainSecretStore.h"
#include "loaders/LoaderSession.h"
#include "loaders/ReceiverLoaderPort.h"
#include "loaders/ReceiverUnifileLink.h"
#include "loaders/UnifileSession.h"
#include "platform/qt/QtRepeatingTimer.h"
#include "service/ReceiverSessions.h"
#include "shell/SessionShutdown.h"

class LogFileDevice;
class PlaybackControl;
class ReceiverPortControl;
class StreamTap;

// The program's sessions: the receiver's (ReceiverSessions: the link, the logging run, the NTRIP
// client, the sharing and gpsd servers, the base station) on the UI loop's timers, and beside them
// the log playback, the receiver's stored profiles, its almanac file exchange, its quick start,
// the upload of firmware, web pages or a geoid table, the multi-image download and the keyrings
// the NTRIP client's and the base's NTRIP server's passwords may be kept in. They live as long as the program, before and after any window that
// shows them; the main frame's close and the program's exit end them through here.
class TessaviewSessions final : public SessionShutdown {
  public:
    // The services, the receiver's port control, its log file, the playback's file device and the
    // tap of the receiver's stream outlive the sessions.
    TessaviewSessions(const ReceiverWindowServices& services, ReceiverPortControl& port, LogFileDevice& log,
                      PlaybackControl& playback, StreamTap& tap);
    TessaviewSessions(const TessaviewSessions&) = delete;
    TessaviewSessions& operator=(const TessaviewSessions&) = delete;

    ConnectionSession& Connection() { return receiver_.Connection(); }
    LoggingSession& Logging() { return receiver_.Logging(); }
    LiveRinexWriter& LiveRinex() { return receiver_.LiveRinex(); }
    PlaybackSession& Playback() { return playback_; }
    ProfileSession& Profiles() { return profiles_; }
    AlmanacSession& Almanac() { return almanac_; }
    QuickStartSession& QuickStart() { return quickStart_; }
    LoaderSession& Loader() { return loader_; }
    UnifileSession& Unifile() { return unifile_; }
    // The program's one record of the serial port the connection session opened.
    ReceiverPortSettings& ReceiverPort() { return receiver_.ReceiverPort(); }
    TessaviewNtrip& Ntrip() { return receiver_.Ntrip(); }
    SecretStore& NtripSecrets() { return ntripSecrets_; }
    StreamShareSession& Share() { return receiver_.Share(); }
    TessaviewGpsd& Gpsd() { return receiver_.Gpsd(); }
    TessaviewBaseStation& Base() { return receiver_.Base(); }
    const Clock& SteadyTime() const { return receiver_.SteadyTime(); }
    // Where the base station's NTRIP server password may be kept.
    SecretStore& BaseSecrets() { return baseSecrets_; }

    void StopLogging() override { receiver_.Logging().Stop(); }
    // The client stops with the link: nothing is left to feed. The server keeps listening.
    void Disconnect() override { receiver_.Disconnect(); }
    // Both servers of the receiver's data and the base station's outputs.
    void StopSharing() override { receiver_.StopSharing(); }

  private:
    QtRepeatingTimer profileTimer_;
    QtRepeatingTimer quickStartTimer_;
    QtRepeatingTimer loaderTimer_;
    QtRepeatingTimer unifileTimer_;
    ReceiverSessions receiver_;
    PlaybackSession playback_;
    ProfileSession profiles_;
    AlmanacSession almanac_;
    QuickStartSession quickStart_;
    QtKeychainSecretStore ntripSecrets_;
    ReceiverLoaderPort loaderPort_;
    LoaderSession loader_;
    ReceiverUnifileLink unifilePort_;
    UnifileSession unifile_;
    QtKeychainSecretStore baseSecrets_;
};
