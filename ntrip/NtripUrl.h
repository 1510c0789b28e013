#pragma once
// A caster address as the command line and the dialog take it:
// ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNT, or ntrips:// for TLS.

#include <optional>
#include <string>
#include <string_view>

#include "ntrip/NtripClientSettings.h"

struct NtripUrl {
    NtripCaster caster;
    std::string mountpoint;

    // Empty with the reason in error when the text is not such an address; the reason never
    // repeats the password.
    static std::optional<NtripUrl> Parse(std::string_view text, std::string& error);
    // The text with the password of its user part taken out (ntrip://USER@HOST...), by the same
    // rule as Parse, and the password, %-escapes decoded where they can be, in password; the text
    // as it is, and password empty, when it carries none.
    static std::string WithoutPassword(std::string_view text, std::string& password);
    // A host name or address that may go into a request line as it is.
    static bool IsValidHost(std::string_view host);
};
