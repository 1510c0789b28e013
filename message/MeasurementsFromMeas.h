#pragma once

#include "message/CZephMEAS1B.h"
#include "message/ReceiverMeasurements.h"

// The signals of a decoded measurement frame, each value checked, with their RINEX 3 codes. The
// records' systems are numbered as GnssSystemOfConstellation reads them: the multi-system
// reading's, or the views' decoders', which store GPS, GLONASS and SBAS only.
ReceiverMeasurements MeasurementsFromMeas(const CZephMEAS1B& meas);
