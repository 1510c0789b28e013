#pragma once
// The playback of a log file as the playback dialog drives it.

#include <string>

#include "platform/MessageRouter.h"

class PlaybackControl {
  public:
    virtual ~PlaybackControl() = default;

    // Delivery starts once every event window has handled FLEXIO_PLAYBACK_OPENED.
    virtual bool OpenPlaybackFile(const std::string& config) = 0;
    virtual bool ClosePlaybackFile() = 0;
    // "GETPOS" writes the position into *value; "SETPOS" reads it from there.
    virtual bool ControlPlayback(const std::string& command, std::string* value) = 0;
};
