#pragma once
// The NTRIP client dialog's fields as typed, checked before a start: each text trimmed, numbers
// whole and in range, the typed position finite and on the earth. The first field at fault is
// named so the dialog can put the cursor in it.

#include <optional>
#include <string>

#include "ntrip/NtripClientSettingsStore.h"

struct NtripClientForm {
    enum class Field { kNone, kHost, kPort, kMountpoint, kGgaInterval, kPosition };

    std::string host;
    std::string port = "2101";
    bool tls = false;
    std::string user;
    std::string password;
    int version = 2;
    std::string mountpoint;
    // The format the picked mountpoint's sourcetable entry gives; empty when typed.
    std::string streamFormat;
    bool sendGga = false;
    std::string ggaInterval = "10";
    bool useTypedPosition = false;
    std::string latitude;
    std::string longitude;
    std::string height;
    bool rememberPassword = false;

    struct Checked {
        // Set when every field is fine; the settings carry the password.
        std::optional<NtripClientProfile> profile;
        Field field = Field::kNone;
        std::string error;  // for the user, naming the field
    };
    Checked Check() const;

    // Only what reaching the caster takes (host and port), as "Get list" needs it.
    struct CasterCheck {
        std::optional<NtripCaster> caster;
        Field field = Field::kNone;
        std::string error;
    };
    CasterCheck CheckCaster() const;

    // An address pasted into the host field (ntrip://user:password@host:port/MOUNT, or ntrips://)
    // fills the caster's fields and the mountpoint; empty when the text is no such address, with
    // the reason in error when it looked like one.
    std::optional<NtripClientForm> WithAddress(const std::string& text, std::string& error) const;

    // For an address that could not be read: the host field's text without the password in it,
    // which goes to the masked password field, so none stays in clear. Empty when the text holds
    // no password.
    std::optional<NtripClientForm> WithPasswordTakenFrom(const std::string& text) const;

    // "TLS" is on by default for the HTTPS port.
    static bool PortWantsTls(const std::string& port);

    // The fields a stored profile fills; the password stays as typed.
    static NtripClientForm FromProfile(const NtripClientProfile& profile);
    // The fields of a running client, which may have been started elsewhere (the command line):
    // its caster with its password, mountpoint, version and GGA, and its typed position when it
    // reports one. What it does not carry (a password it runs without, the position texts while it
    // reports the receiver's, "Remember password") stays as shown.
    NtripClientForm WithRunning(const NtripClientSettings& running) const;
};
