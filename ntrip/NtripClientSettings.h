#pragma once
// What the NTRIP client connects to and how, as the user set it (remembered per profile, the
// password only in the keyring).

#include <optional>
#include <string>

#include "ntrip/NtripRoverFix.h"

struct NtripCaster {
    std::string host;
    int port = 2101;
    bool tls = false;  // ntrips:// or port 443
    std::string user;
    std::string password;  // never logged, shown or stored in the clear
};

struct NtripClientSettings {
    NtripCaster caster;
    std::string mountpoint;
    // The sourcetable's format of the mountpoint; one that is not RTCM 3 is passed through unframed.
    std::string streamFormat = "RTCM 3";
    int version = 2;  // 1 or 2
    // Sends a GGA every ggaIntervalS seconds; set for a mountpoint whose sourcetable entry asks for one.
    bool sendGga = false;
    int ggaIntervalS = 10;
    // With sendGga: no connect before there is a position to send. Without it the client connects
    // at once and sends the first GGA as soon as there is one, so a mountpoint that wants none
    // streams meanwhile.
    bool waitForPosition = true;
    // The position the GGA reports when set; otherwise the receiver's latest solution.
    std::optional<GeodeticPosition> typedPosition;
    // Reconnects when no data arrived for this long.
    int stallTimeoutS = 15;
};
