#pragma once
// Where the NTRIP server pushes the corrections and how: a caster, the mountpoint it feeds, and
// the protocol version. The password comes from the keyring (under PasswordKey) or the
// environment, never from the profile.

#include <string>

#include "ntrip/NtripClientSettings.h"

struct NtripServerSettings {
    NtripCaster caster;  // user only for NTRIP 2; NTRIP 1 sends the password alone
    std::string mountpoint;
    int version = 2;  // 1: SOURCE, 2: POST chunked
    // Re-joins when the caster has not answered the request in this time.
    int answerTimeoutS = 15;

    // Gives the password when the command line's URL carries none.
    static constexpr const char* kPasswordVariable = "TESSAVIEW_NTRIP_SERVER_PASSWORD";
    // The keyring's entry of the password: apart from the client's entries for the same caster.
    static std::string PasswordKey(const NtripCaster& caster, const std::string& mountpoint);
};
