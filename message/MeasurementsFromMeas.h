#pragma once

#include "message/CZephMEAS1B.h"
#include "message/ReceiverMeasurements.h"

// The signals of a decoded measurement frame, each value checked, each with its signal table row.
// The records' systems are numbered as GnssSystemOfConstellation reads them: the multi-system
// reading's, or the views' decoders', which store GPS, GLONASS and SBAS only.
ReceiverMeasurements MeasurementsFromMeas(const CZephMEAS1B& meas);
// The same into measurements, whose storage a pass over a whole log reuses frame after frame.
void MeasurementsFromMeas(const CZephMEAS1B& meas, ReceiverMeasurements& measurements);
