#pragma once
// The receiver's state for the web API (GET /api/v1/state and the "state" event). Its numbers are
// the ones gpsd's TPV and SKY give for the same epoch: the same fields of the state, the same
// sky (GpsdSkyOf), rounded to the same decimals.

#include <string>

#include "model/ReceiverState.h"

// The parts of the state one epoch gives, each a JSON value.
struct WebEpochParts {
    std::string time = "null";  // the fix's UTC time, ISO 8601
    std::string receiver = "null";
    std::string fix = "null";
    std::string systems = "[]";
    std::string sky = "[]";
};

WebEpochParts WebEpochPartsOf(const ReceiverState& state);
// {"product":..,"serial":..,"firmware":..}, each null until the receiver said it.
std::string WebReceiverJson(const ReceiverIdentity& identity);
