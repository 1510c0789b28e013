#pragma once
// The programs' gate for their web page: WebAuth with the users file, allowed to start only where
// WebSecurityRule allows it (an address other than the loopback needs users and TLS).

#include "platform/Clock.h"
#include "webapi/TessaviewWeb.h"

// The clock outlives every gate made.
TessaviewWeb::GateMaker MakeWebGate(const Clock& clock);
