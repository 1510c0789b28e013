#pragma once
// The NTRIP client's settings as the profile store keeps them, in section "NtripClient": the
// caster, the mountpoint, the GGA and the position it reports. The password is never written
// here; with "Remember password" it goes to the keyring under PasswordKey.

#include <optional>
#include <string>

#include "ntrip/NtripClientSettings.h"
#include "ntrip/NtripRoverFix.h"

class ProfileStore;

struct NtripClientProfile {
    // The caster's password is always empty here; typedPosition is left empty (see below).
    NtripClientSettings settings;
    // What the user typed as the rover's position, kept while the receiver's is used.
    std::optional<GeodeticPosition> typedPosition;
    bool useTypedPosition = false;
    bool rememberPassword = false;

    // The settings a session starts with: the typed position when it is the one used.
    NtripClientSettings SessionSettings() const;
};

class NtripClientSettingsStore {
  public:
    static constexpr const char* kSection = "NtripClient";
    static constexpr int kLowestPort = 1;
    static constexpr int kHighestPort = 65535;
    static constexpr int kLowestGgaIntervalS = 1;
    static constexpr int kHighestGgaIntervalS = 3600;
    static constexpr double kLowestHeightM = -1000;
    // What a GGA can carry.
    static constexpr double kHighestHeightM = 20000;

    // A value missing, not understood or out of range reads as its default; a typed position
    // needs all three numbers valid.
    static NtripClientProfile Load(const ProfileStore& store);
    // False when the store refused a value. The password is not written.
    static bool Save(ProfileStore& store, const NtripClientProfile& profile);

    // The keyring's key for a caster's password: one per user and caster.
    static std::string PasswordKey(const NtripCaster& caster);

    // The rover's position from the three typed texts: finite decimal numbers, latitude within
    // +-90, longitude within +-180 and the height within the range above; none otherwise.
    static std::optional<GeodeticPosition> ParseTypedPosition(const std::string& latitude,
                                                              const std::string& longitude,
                                                              const std::string& height);
    // A typed coordinate as the store and the fields show it: "%.12g" in the C locale ("48.5", not
    // "48.500000000"; a tenth of a millimetre kept).
    static std::string NumberText(double value);
};
