#pragma once

// A battery's state as a "[BATSTAT]" reply gives it and the main frame's battery panes show it.
enum class BatteryState { Replace = -1, Good = 0, NotInstalled = 1, RunningDown = 2 };
