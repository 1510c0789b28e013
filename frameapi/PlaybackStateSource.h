#pragma once

#include "frameapi/PlaybackState.h"

// What the main frame asks of the program's playback, registered with
// CMainFrame::SetPlaybackStateSource.
class PlaybackStateSource {
  public:
    virtual ~PlaybackStateSource() = default;
    // Stopped, playing or paused.
    virtual PlaybackState GetPlaybackState() const = 0;
};
