#pragma once

#include <QString>

// The program has a single arrangement of its windows.
enum class AppMode { Standard = 1 };

// The playback dialog's state; NoPlayback when no playback dialog is registered.
enum class PlaybackState { Stopped = 0, Playing = 1, Paused = 2, NoPlayback = 4 };

// What the dialogs read of the program as a whole.
class ProgramStatus {
  public:
    virtual ~ProgramStatus() = default;
    // The program's title: the caption of the dialogs' message boxes.
    virtual QString GetTitle() const = 0;
    virtual AppMode GetAppMode() const = 0;
    virtual PlaybackState GetSimulationState() const = 0;
};
