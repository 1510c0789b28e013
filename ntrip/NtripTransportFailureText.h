#pragma once
// Why a link to a caster ended, for the user: the system's reason, or a text for the kind.

#include <string>

#include "ntrip/NtripTransport.h"

std::string NtripTransportFailureText(const NtripTransportFailure& failure);
