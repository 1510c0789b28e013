#include "ntrip/NtripTransportFailureText.h"

std::string NtripTransportFailureText(const NtripTransportFailure& failure) {
    if (!failure.text.empty()) return failure.text;
    switch (failure.kind) {
        case NtripTransportFailure::Kind::kPeerClosed:
            return "the caster closed the connection";
        case NtripTransportFailure::Kind::kLookup:
            return "the caster's host name did not resolve";
        case NtripTransportFailure::Kind::kConnect:
            return "could not connect to the caster";
        case NtripTransportFailure::Kind::kCertificate:
            return "the caster's certificate did not verify";
        case NtripTransportFailure::Kind::kTls:
            return "the TLS link to the caster failed";
        case NtripTransportFailure::Kind::kIo:
            break;
    }
    return "the link to the caster failed";
}
