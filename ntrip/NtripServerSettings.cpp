#include "ntrip/NtripServerSettings.h"

std::string NtripServerSettings::PasswordKey(const NtripCaster& caster, const std::string& mountpoint) {
    return "ntrip-server:" + caster.user + "@" + caster.host + ":" + std::to_string(caster.port) + "/" +
           mountpoint;
}
