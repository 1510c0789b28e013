#pragma once
// Measurement epochs as a receiver of every system sends them: "[MEAS1B]" of the packed form with
// the extended signal word, each satellite under its byte and each signal under its band and code.

#include <string>

#include "message/GlonassChannelTable.h"
#include "message/ReceiverMeasurements.h"

// The signals of the satellites a measurement frame can number (BeiDou 1-30, QZSS 1-5, ...).
ReceiverMeasurements CarriedByMeasFrame(const ReceiverMeasurements& epoch);

// The epoch's frame; the phases moved by whole cycles to lie near their ranges, as the packed form
// needs. Throws std::invalid_argument naming a satellite or signal the frame cannot carry.
std::string MultiSystemMeasFrame(const ReceiverMeasurements& epoch, const GlonassChannelTable& glonass);
