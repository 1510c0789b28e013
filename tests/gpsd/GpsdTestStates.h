#pragma once
// Receiver states for the gpsd tests, with values the reports print exactly.

#include "model/ReceiverState.h"

// A 3D RTK-fixed solution with every value the reports write, 12 satellites' sky and two signals
// of measurements, at 2026-12-16T08:33:20.125Z (GPS week 2449, 18 leap seconds).
ReceiverState FullGpsdTestState();
