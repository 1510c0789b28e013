#pragma once
// The request a client sends a caster: a stream of one mountpoint, or the sourcetable; and the
// one a server sends to feed a mountpoint. NTRIP 2 is HTTP/1.1 with its Ntrip-Version header;
// NTRIP 1 the older HTTP/1.0 form, and SOURCE with the bare password for a server.

#include <string>

#include "ntrip/NtripClientSettings.h"

class NtripRequest {
  public:
    // gga: a whole sentence with its CR LF, or empty. NTRIP 2 carries it in the Ntrip-GGA header,
    // NTRIP 1 right after the header.
    static std::string ForStream(const NtripCaster& caster, const std::string& mountpoint, int version,
                                 const std::string& gga);
    static std::string ForSourcetable(const NtripCaster& caster, int version);
    // NTRIP 2 posts the stream chunked, with Basic authentication.
    static std::string ForUpload(const NtripCaster& caster, const std::string& mountpoint, int version);
};
