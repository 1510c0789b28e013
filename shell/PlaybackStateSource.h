#pragma once

// What the main frame asks of the playback dialog, which registers itself with
// CMainFrame::SetPlaybackStateSource.
class PlaybackStateSource {
  public:
    virtual ~PlaybackStateSource() = default;
    // 0 stopped, 1 playing, 2 paused.
    virtual int GetState() const = 0;
};
