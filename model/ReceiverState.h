#pragma once

#include <map>
#include <string>

#include "message/GpsTime.h"
#include "message/MessageId.h"
#include "message/ReceiverMeasurements.h"
#include "model/ReceiverBattery.h"
#include "model/ReceiverEphemerides.h"
#include "model/ReceiverFix.h"
#include "model/ReceiverIdentity.h"
#include "model/ReceiverSky.h"

// The receiver as the program last heard it, as data: what its frames and replies said, each
// frame decoded once and each reply line read once. Readers read fields, never packets.
struct ReceiverState {
    ReceiverFix fix;
    ReceiverSky sky;
    ReceiverMeasurements measurements;  // every system the receiver sends
    ReceiverEphemerides ephemerides;
    ReceiverBattery battery;
    ReceiverIdentity identity;
    // The last line of each text reply by its name ("[RTKMODE]"), without CR and LF.
    std::map<std::string, std::string, std::less<>> replies;
    // The header time of the last frame of each id that decoded.
    std::map<MessageId, GpsTime> frameTimes;
};
