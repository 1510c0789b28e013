/*
 * Drives one file playback through PlaybackControl. Open starts the file device with the parsed
 * delay; from then on status_ holds the state, and each change reaches the observers through
 * Changed, each message through Tell. The position moves by SETPOS on rewind, forward, the slider
 * and a jump, and by each packet the model reports from the file device, capped by the device's
 * GETPOS. An EOF packet stops the playback or, with repeat set, closes and reopens it; a
 * playback-failed connection event stops it with an error.
 */
#include "playback/PlaybackSession.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "logging/FileDeviceConfig.h"
#include "playback/PlaybackDelay.h"
#include "playback/PlaybackPositions.h"
#include "playback/PlaybackReadTime.h"
#include "flexio/FlexIOMessages.h"

namespace {

constexpr const char* kPlaybackEnd = "EOF";
constexpr const char* kPortOpen = "Please close the port before running a simulation!";
constexpr const char* kCannotOpen = "Cannot open input file.";

// The file device's end: a packet whose data, read as text up to its NUL, is "EOF".
bool IsPlaybackEnd(const ReceiverUpdate& packet) {
    // Exactly three bytes "EOF" count, as do those three followed by a NUL; "EOFX" does not.
    const int length = int(std::strlen(kPlaybackEnd));
    return packet.data != nullptr && packet.length >= length &&
           std::memcmp(packet.data, kPlaybackEnd, size_t(length)) == 0 &&
           (packet.length == length || packet.data[length] == '\0');
}

}  // namespace

PlaybackSession::PlaybackSession(const ReceiverWindowServices& services, PlaybackControl& playback)
    : router_(services.router),
      link_(services.link),
      model_(services.model),
      events_(services.events),
      playback_(playback),
      handle_(router_.Register(this)) {
    // The router handle exists before the events registration uses it; the destructor undoes each
    // step in reverse.
    events_.RegisterEventWindow(handle_);
    model_.AddStateObserver(*this);
}

PlaybackSession::~PlaybackSession() {
    model_.RemoveStateObserver(*this);
    // An open playback is closed while the registrations still stand.
    if (status_.state != PlaybackState::Stopped && link_.IsPlaybackFileOpen()) Close();
    events_.UnregisterEventWindow(handle_);
    router_.Unregister(handle_);
}

void PlaybackSession::SetFile(const std::string& path) {
    path_ = path;
    // What was read belongs to the file it came from.
    status_.readTime.clear();
    // While a file plays, its position and size still describe the open device, so they stay.
    if (status_.state == PlaybackState::Stopped) {
        status_.position = 0;
        status_.fileSize = 0;
    }
    Changed();
}

bool PlaybackSession::ReceiverPortOpen() const {
    return link_.IsSerialInputOpen() || link_.IsEthernetInputOpen();
}

void PlaybackSession::PlayPause() {
    // An open receiver input blocks starting, pausing and resuming alike.
    if (ReceiverPortOpen()) {
        Tell(kPortOpen, true);
        return;
    }
    if (link_.IsPlaybackFileOpen()) {
        TogglePause();
        return;
    }
    if (path_.empty()) {
        Tell("Please choose a file name.");
        return;
    }
    if (!Open()) {
        Tell(kCannotOpen);
        return;
    }
    // Only a successful open moves the state to Playing and locks the settings.
    status_.state = PlaybackState::Playing;
    status_.settingsFree = false;
    Changed();
}

bool PlaybackSession::Open() {
    std::error_code error;
    // The size is read before the device opens, so a file that cannot be measured never opens.
    const std::filesystem::path full = std::filesystem::absolute(path_, error);
    if (error) return false;
    const uintmax_t size = std::filesystem::file_size(full, error);
    if (error) return false;
    if (!playback_.OpenPlaybackFile(FileDeviceConfig::Playback(full, PlaybackDelay::Parse(delay_))))
        return false;
    // The id is kept so that OnReceiverState can tell this device's packets from others.
    playbackId_ = link_.GetPlaybackFileId();
    model_.FollowOpenInputs();
    status_.fileSize = size;
    status_.position = 0;
    return true;
}

bool PlaybackSession::Close() {
    // A refused close keeps playbackId_, so packets of the still-open device go on moving the
    // position.
    if (!playback_.ClosePlaybackFile()) return false;
    playbackId_ = -1;
    return true;
}

void PlaybackSession::TogglePause() {
    std::string none;
    // The state flips only after the device accepted the command.
    if (status_.state == PlaybackState::Paused) {
        if (!playback_.ControlPlayback("RESUME", &none)) return;
        status_.state = PlaybackState::Playing;
    } else {
        if (!playback_.ControlPlayback("PAUSE", &none)) return;
        status_.state = PlaybackState::Paused;
    }
    Changed();
}

void PlaybackSession::Stop() {
    // With nothing open, Stop only resets the state.
    if (link_.IsPlaybackFileOpen() && !Close()) return;
    status_.state = PlaybackState::Stopped;
    status_.settingsFree = true;
    Changed();
}

void PlaybackSession::Rewind() { Step(PlaybackPositions::Rewind); }

void PlaybackSession::Forward() { Step(PlaybackPositions::Forward); }

void PlaybackSession::Step(StepRule rule) {
    if (!link_.IsPlaybackFileOpen()) return;
    const PlaybackPositions::Move move = rule(status_.position, status_.fileSize);
    if (!move.notice.empty()) Tell(move.notice);
    MoveTo(move.position);
    // With the file open, PlayPause reaches TogglePause; with a receiver port open, it only tells.
    PlayPause();
}

void PlaybackSession::MoveToPercent(int percent) {
    if (!link_.IsPlaybackFileOpen()) return;
    // Changed runs even when the device refused, showing the unchanged position.
    MoveTo(PlaybackPositions::FromSlider(status_.fileSize, percent));
    Changed();
}

bool PlaybackSession::MoveTo(uint64_t position) {
    std::string text = PlaybackPositions::PositionText(position);
    // SETPOS takes the decimal offset as its text; the position changes only when the device
    // accepts it.
    if (!playback_.ControlPlayback("SETPOS", &text)) return false;
    status_.position = position;
    return true;
}

std::optional<PlaybackMessage> PlaybackSession::Jump(const LogTimeScan::Jump& jump) {
    // Checked before opening, so a refused jump opens nothing.
    if (ReceiverPortOpen()) return PlaybackMessage{kPortOpen, true};
    if (!Open()) return PlaybackMessage{kCannotOpen, false};
    // A refused move leaves the playback at the start of the file.
    const bool moved = MoveTo(jump.position);
    // The time of the last frame before the place the playback starts from; none before it.
    status_.readTime =
        moved && jump.behindFrame ? PlaybackReadTime::Text(timeName_, jump.towMs) : std::string();
    // Set to Playing so that TogglePause below sends PAUSE and leaves the playback Paused.
    status_.state = PlaybackState::Playing;
    status_.settingsFree = false;
    // A device that would not pause plays from the place reached.
    TogglePause();
    Changed();
    return std::nullopt;
}

void PlaybackSession::OnPlaybackPacket(const ReceiverUpdate& packet) {
    if (IsPlaybackEnd(packet)) {
        if (!repeat_) {
            Stop();
        } else if (Close()) {
            PlayPause();  // from the start again
        } else {
            // The device is still open, but the settings are freed.
            status_.settingsFree = true;
            Changed();
        }
        return;
    }
    std::string device;
    // When GETPOS fails, the packet length alone moves the position.
    uint64_t devicePosition = UINT64_MAX;
    if (playback_.ControlPlayback("GETPOS", &device))
        devicePosition = std::strtoull(device.c_str(), nullptr, 10);
    // At 1000 with a 60-byte packet and the device at 1040, the position becomes 1040.
    status_.position = PlaybackPositions::AfterPacket(status_.position, uint64_t(packet.length), devicePosition);
    Changed();
}

void PlaybackSession::OnPlaybackFailed(const std::string& cause) {
    // The device is gone.
    playbackId_ = -1;
    status_.state = PlaybackState::Stopped;
    status_.settingsFree = true;
    Changed();
    Tell("Cannot read input file." + (cause.empty() ? std::string() : " (" + cause + ")"), true);
}

void PlaybackSession::OnReceiverState(const ReceiverState& state, ReceiverStateMask changes,
                                      const ReceiverUpdate& packet) {
    // A sourceId of -1 never matches, even while playbackId_ is -1.
    if (packet.sourceId != -1 && packet.sourceId == playbackId_) OnPlaybackPacket(packet);
    // The link's id is read again here, after the packet may have stopped or reopened the
    // playback.
    if (packet.sourceId != link_.GetPlaybackFileId()) return;
    auto text = PlaybackReadTime::TextFor(timeName_, packet.name, state, changes);
    if (!text) return;
    status_.readTime = std::move(*text);
    Changed();
}

intptr_t PlaybackSession::OnWindowMessage(WindowMessage& msg) {
    // A failure is ignored once stopped; a payload of another type gives an empty cause.
    if (msg.id == WM_FLEXIO_CONNECTION && int(msg.lParam) == FLEXIO_PLAYBACK_FAILED &&
        status_.state != PlaybackState::Stopped) {
        const auto* info = dynamic_cast<const FlexIOConnectionInfo*>(msg.payload.get());
        OnPlaybackFailed(info ? info->text : std::string());
    }
    return 0;
}

void PlaybackSession::Changed() {
    observers_.Tell([this](PlaybackSessionObserver& observer) { observer.PlaybackChanged(status_); });
}

void PlaybackSession::Tell(const std::string& text, bool error) {
    const PlaybackMessage message{text, error};
    observers_.Tell([&message](PlaybackSessionObserver& observer) { observer.PlaybackTold(message); });
}
