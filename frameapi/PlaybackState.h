#pragma once

// The playback's state; NoPlayback when no playback is registered with the frame.
enum class PlaybackState { Stopped = 0, Playing = 1, Paused = 2, NoPlayback = 4 };
