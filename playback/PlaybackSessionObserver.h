#pragma once
// What a playback session tells those who show it (the playback dialog). Every call comes on the
// UI thread, in the order things happen; an observer shows what it needs and leaves the rest.

#include <cstdint>
#include <string>

#include "frameapi/PlaybackState.h"

// Where the playback stands.
struct PlaybackStatus {
    PlaybackState state = PlaybackState::Stopped;
    // The file, delay and repeat may be chosen again: nothing plays, or the end of the file could
    // not close to start it again.
    bool settingsFree = true;
    // Bytes of the file delivered so far, and its size; 0 while none was opened.
    uint64_t position = 0;
    uint64_t fileSize = 0;
    // "Read Time for" line of the last time message played; empty for none.
    std::string readTime;
};

// A box for the user: a refusal of an action or a fault of the playback.
struct PlaybackMessage {
    std::string text;
    bool error = false;
};

class PlaybackSessionObserver {
  public:
    virtual ~PlaybackSessionObserver() = default;

    // The state after every change.
    virtual void PlaybackChanged(const PlaybackStatus&) {}
    virtual void PlaybackTold(const PlaybackMessage&) {}
};
