#pragma once
// The program's log playback: the file played back through the I/O layer's file device, its
// pacing, pause and resume, the moves of rewind, forward, the slider and a jump, the repeat at the
// end of the file and the time of the last time message read. Owned by the program, so a playback
// needs no window and goes on while its dialog is hidden or gone; the dialog shows it and
// forwards the user's choices and buttons. It reads the played file's packets and the time of each
// time message from the receiver model, and receives the I/O layer's connection events as a window
// of the router. UI thread only; never blocks.

#include <cstdint>
#include <optional>
#include <string>

#include "playback/LogTimeScan.h"
#include "playback/PlaybackPositions.h"
#include "playback/PlaybackSessionObserver.h"
#include "playback/TimeMessageName.h"
#include "flexio/PlaybackControl.h"
#include "frameapi/PlaybackStateSource.h"
#include "model/ReceiverWindowServices.h"
#include "platform/MessageTarget.h"
#include "platform/ObserverList.h"

class PlaybackSession final : public PlaybackStateSource,
                              public MessageTarget,
                              private ReceiverStateObserver {
  public:
    static constexpr const char* kDefaultDelay = "50";

    // Everything given outlives the session.
    PlaybackSession(const ReceiverWindowServices& services, PlaybackControl& playback);
    ~PlaybackSession() override;
    PlaybackSession(const PlaybackSession&) = delete;
    PlaybackSession& operator=(const PlaybackSession&) = delete;

    // An observer stays until removed and must be removed before it goes.
    void AddObserver(PlaybackSessionObserver* observer) { observers_.Add(observer); }
    void RemoveObserver(PlaybackSessionObserver* observer) { observers_.Remove(observer); }

    // The choices the next open uses. A new file forgets the read time of the last one and, while
    // nothing plays, its position.
    void SetFile(const std::string& path);
    // The delay edit's text: its number in milliseconds, at least the device's floor.
    void SetDelay(const std::string& text) { delay_ = text; }
    // Start again at the end of the file.
    void SetRepeat(bool repeat) { repeat_ = repeat; }
    // The message whose time is read ("[PVT1B]" or a bracketed binary message name).
    void SetTimeMessage(const std::string& name) { timeName_ = name; }
    const std::string& File() const { return path_; }
    const std::string& Delay() const { return delay_; }
    bool Repeats() const { return repeat_; }

    const PlaybackStatus& Status() const { return status_; }
    PlaybackState GetPlaybackState() const override { return status_.state; }
    // The receiver's port or the network input is open: nothing may be played.
    bool ReceiverPortOpen() const;
    WindowHandle GetWindowHandle() const { return handle_; }

    // Opens the chosen file playing, or pauses and resumes the open one.
    void PlayPause();
    // Closes the file; a file that would not close goes on as it was.
    void Stop();
    // 2 % of the file back or forward, then plays on; only while a file is open.
    void Rewind();
    void Forward();
    // To percent (0-100) of the file; only while a file is open.
    void MoveToPercent(int percent);
    // Opens the chosen file paused just behind the frame a jump search found. Nothing when it
    // opened; otherwise why not, and nothing changed.
    std::optional<PlaybackMessage> Jump(const LogTimeScan::Jump& jump);

    // The file device whose packets move the position; -1 while none is.
    int FileDeviceId() const { return playbackId_; }

    intptr_t OnWindowMessage(WindowMessage& msg) override;

  private:
    using StepRule = PlaybackPositions::Move (*)(uint64_t position, uint64_t fileSize);

    void OnPlaybackPacket(const ReceiverUpdate& packet);
    void OnPlaybackFailed(const std::string& cause);
    void OnReceiverState(const ReceiverState& state, ReceiverStateMask changes,
                         const ReceiverUpdate& packet) override;
    // Opens the file device on the chosen file, paced, and has the model's feed take it at once.
    bool Open();
    bool Close();
    void TogglePause();
    // Rewind or forward by rule, then plays on.
    void Step(StepRule rule);
    // False when the device refused the move.
    bool MoveTo(uint64_t position);
    void Changed();
    void Tell(const std::string& text, bool error = false);

    MessageRouter& router_;
    ReceiverLink& link_;
    ReceiverModel& model_;
    ConnectionEvents& events_;
    PlaybackControl& playback_;
    const WindowHandle handle_;
    // The file device opened last, whose packets move the position; -1 with none.
    int playbackId_ = -1;
    ObserverList<PlaybackSessionObserver> observers_;
    std::string path_;
    std::string delay_ = kDefaultDelay;
    bool repeat_ = false;
    std::string timeName_ = TimeMessageName::kDefault;
    PlaybackStatus status_;
};
