#pragma once
// The program's sharing of the receiver's stream over TCP: a server (StreamShareServer) fed by a
// tap of the I/O layer beside the log, so its clients get exactly the bytes the log does, from
// the receiver's port or network input, whichever is open, across reconnects. Owned by the
// program, so the command line and the connection dialog's "Share" both start it; the dialog
// shows it. It keeps listening while the receiver is away; its clients then get nothing. UI
// thread only; never blocks.

#include <cstddef>
#include <string>

#include "flexio/ReceiverSubscriptions.h"
#include "model/ReceiverWindowServices.h"
#include "flexio/StreamTap.h"
#include "platform/ObserverList.h"
#include "platform/RepeatingTimer.h"
#include "platform/UiThreadHandoff.h"
#include "streamshare/StreamShareObserver.h"
#include "streamshare/StreamShareServer.h"
#include "streamshare/StreamShareSettings.h"
#include "streamshare/StreamShareStatus.h"

class StreamShareSession {
  public:
    // How often the server's counts are looked at for the observers.
    static constexpr int kStatusPeriodMs = 250;

    // Everything given outlives the session.
    StreamShareSession(const ReceiverWindowServices& services, StreamTap& tap, RepeatingTimer& timer,
                       size_t clientQueueBytes = StreamShareServer::kClientQueueBytes);
    ~StreamShareSession();
    StreamShareSession(const StreamShareSession&) = delete;
    StreamShareSession& operator=(const StreamShareSession&) = delete;

    // An observer stays until removed and must be removed before it goes.
    void AddObserver(StreamShareObserver* observer) { observers_.Add(observer); }
    void RemoveObserver(StreamShareObserver* observer) { observers_.Remove(observer); }

    // Listens now; false with the reason for the user in *error. A running server is stopped
    // first.
    bool Start(const StreamShareSettings& settings, std::string* error);
    void Stop();
    bool IsRunning() const { return server_.IsRunning(); }
    const StreamShareStatus& Status() const { return status_; }
    // What the server was last started with.
    const StreamShareSettings& Settings() const { return settings_; }
    // The port listened on, the system's choice when 0 was asked; 0 when stopped.
    int Port() const { return server_.Port(); }
    // One whole RTCM 3 frame of the base station, for the clients of an "RTCM 3 only" share.
    void TakeRtcm3Frame(std::string_view frame) { server_.TakeRtcm3Frame(frame); }

  private:
    void OnTick();
    // On the UI thread: a client's bytes to the receiver.
    void Forward(const std::string& bytes);
    StreamShareStatus Current() const;
    // Takes the server's counts and tells the observers.
    void Publish();

    StreamTap& tap_;
    RepeatingTimer& timer_;
    // Sends on the receiver's port and network input, whichever are open.
    ReceiverSubscriptions sender_;
    ObserverList<StreamShareObserver> observers_;
    StreamShareSettings settings_;
    StreamShareStatus status_;
    uint64_t forwarded_ = 0;
    uint64_t refused_ = 0;
    // Before the server, whose thread posts to it.
    UiThreadHandoff handoff_;
    StreamShareServer server_;
};
