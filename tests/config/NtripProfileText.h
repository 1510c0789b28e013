#pragma once
// A stored NTRIP profile as one line of text, so a test compares two in one check and shows
// every field that differs.

#include <string>

#include "ntrip/NtripClientSettingsStore.h"
#include "message/TextHelpers.h"

inline std::string NtripProfileText(const NtripClientProfile& profile) {
    const NtripClientSettings& s = profile.settings;
    std::string text = FormatString(
        "%s:%d tls=%d user=%s password=%s v%d mount=%s format=%s gga=%d/%d stall=%d", s.caster.host.c_str(),
        s.caster.port, s.caster.tls ? 1 : 0, s.caster.user.c_str(), s.caster.password.c_str(), s.version,
        s.mountpoint.c_str(), s.streamFormat.c_str(), s.sendGga ? 1 : 0, s.ggaIntervalS, s.stallTimeoutS);
    if (s.typedPosition) text += " session-position";
    if (profile.typedPosition)
        text += FormatString(" typed=%.12g,%.12g,%.12g", profile.typedPosition->latitudeDeg,
                             profile.typedPosition->longitudeDeg, profile.typedPosition->heightM);
    text += FormatString(" use-typed=%d remember=%d", profile.useTypedPosition ? 1 : 0,
                         profile.rememberPassword ? 1 : 0);
    return text;
}
