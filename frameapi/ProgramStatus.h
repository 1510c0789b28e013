#pragma once

#include <QString>

#include "frameapi/PlaybackState.h"

// The program has a single arrangement of its windows.
enum class AppMode { Standard = 1 };

// What the dialogs read of the program as a whole.
class ProgramStatus {
  public:
    virtual ~ProgramStatus() = default;
    // The program's title: the caption of the dialogs' message boxes.
    virtual QString GetTitle() const = 0;
    virtual AppMode GetAppMode() const = 0;
    virtual PlaybackState GetSimulationState() const = 0;
};
