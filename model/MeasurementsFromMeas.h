#pragma once

#include "message/CZephMEAS1B.h"
#include "model/ReceiverMeasurements.h"

// The signals of a decoded measurement frame, each value checked, with their RINEX 3 codes.
ReceiverMeasurements MeasurementsFromMeas(const CZephMEAS1B& meas);
