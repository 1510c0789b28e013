#pragma once

// The playback dialog's state; NoPlayback when no playback dialog is registered.
enum class PlaybackState { Stopped = 0, Playing = 1, Paused = 2, NoPlayback = 4 };
