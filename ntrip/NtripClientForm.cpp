#include "ntrip/NtripClientForm.h"

#include "message/TextHelpers.h"
#include "ntrip/NtripUrl.h"

namespace {

constexpr int kHttpsPort = 443;

NtripClientForm::Checked Fault(NtripClientForm::Field field, const std::string& error) {
    NtripClientForm::Checked checked;
    checked.field = field;
    checked.error = error;
    return checked;
}

}  // namespace

NtripClientForm::CasterCheck NtripClientForm::CheckCaster() const {
    CasterCheck checked;
    NtripCaster caster;
    caster.host = TrimWhiteSpace(host);
    if (!NtripUrl::IsValidHost(caster.host)) {
        checked.field = Field::kHost;
        checked.error = "Type the caster's host name or address (letters, digits, '-', '.', ':').";
        return checked;
    }
    const std::optional<int32_t> portNumber = WholeTextToInt(
        TrimWhiteSpace(port), NtripClientSettingsStore::kLowestPort, NtripClientSettingsStore::kHighestPort);
    if (!portNumber) {
        checked.field = Field::kPort;
        checked.error = "The port is a number from 1 to 65535.";
        return checked;
    }
    caster.port = *portNumber;
    caster.tls = tls;
    caster.user = TrimWhiteSpace(user);
    // A password may begin or end with a blank.
    caster.password = password;
    checked.caster = caster;
    return checked;
}

NtripClientForm::Checked NtripClientForm::Check() const {
    using Field = NtripClientForm::Field;
    const CasterCheck caster = CheckCaster();
    if (!caster.caster) return Fault(caster.field, caster.error);
    NtripClientProfile profile;
    NtripClientSettings& settings = profile.settings;
    settings.caster = *caster.caster;
    settings.version = version == 1 ? 1 : 2;
    settings.mountpoint = TrimWhiteSpace(mountpoint);
    if (settings.mountpoint.empty())
        return Fault(Field::kMountpoint, "Type a mountpoint or pick one from the caster's list.");
    if (!streamFormat.empty()) settings.streamFormat = streamFormat;
    settings.sendGga = sendGga;
    const std::optional<int32_t> interval =
        WholeTextToInt(TrimWhiteSpace(ggaInterval), NtripClientSettingsStore::kLowestGgaIntervalS,
                       NtripClientSettingsStore::kHighestGgaIntervalS);
    if (!interval)
        return Fault(Field::kGgaInterval, "The GGA interval is a whole number of seconds from 1 to 3600.");
    settings.ggaIntervalS = *interval;
    profile.typedPosition = NtripClientSettingsStore::ParseTypedPosition(latitude, longitude, height);
    profile.useTypedPosition = useTypedPosition;
    if (useTypedPosition && !profile.typedPosition)
        return Fault(Field::kPosition,
                     "Type the position as decimal degrees (latitude -90 to 90, longitude -180 to 180) and "
                     "the height in metres.");
    profile.rememberPassword = rememberPassword;
    Checked checked;
    checked.profile = profile;
    return checked;
}

std::optional<NtripClientForm> NtripClientForm::WithAddress(const std::string& text,
                                                            std::string& error) const {
    error.clear();
    const std::string address = TrimWhiteSpace(text);
    if (address.find("://") == std::string::npos) return std::nullopt;
    const std::optional<NtripUrl> url = NtripUrl::Parse(address, error);
    if (!url) return std::nullopt;
    NtripClientForm form = *this;
    form.host = url->caster.host;
    form.port = std::to_string(url->caster.port);
    form.tls = url->caster.tls;
    form.user = url->caster.user;
    // An address without a password leaves the one typed.
    if (!url->caster.password.empty()) form.password = url->caster.password;
    form.mountpoint = url->mountpoint;
    form.streamFormat.clear();
    return form;
}

std::optional<NtripClientForm> NtripClientForm::WithPasswordTakenFrom(const std::string& text) const {
    std::string taken;
    std::string rest = NtripUrl::WithoutPassword(text, taken);
    if (taken.empty()) return std::nullopt;
    NtripClientForm form = *this;
    form.host = std::move(rest);
    form.password = std::move(taken);
    return form;
}

bool NtripClientForm::PortWantsTls(const std::string& port) {
    return WholeTextToInt(TrimWhiteSpace(port)) == kHttpsPort;
}

NtripClientForm NtripClientForm::WithRunning(const NtripClientSettings& running) const {
    NtripClientProfile profile;
    profile.settings = running;
    profile.typedPosition = running.typedPosition;
    profile.useTypedPosition = running.typedPosition.has_value();
    profile.rememberPassword = rememberPassword;
    NtripClientForm form = FromProfile(profile);
    form.password = running.caster.password.empty() ? password : running.caster.password;
    form.streamFormat = running.streamFormat;
    if (!running.typedPosition) {
        form.latitude = latitude;
        form.longitude = longitude;
        form.height = height;
    }
    return form;
}

NtripClientForm NtripClientForm::FromProfile(const NtripClientProfile& profile) {
    const NtripClientSettings& settings = profile.settings;
    NtripClientForm form;
    form.host = settings.caster.host;
    form.port = std::to_string(settings.caster.port);
    form.tls = settings.caster.tls;
    form.user = settings.caster.user;
    form.version = settings.version;
    form.mountpoint = settings.mountpoint;
    form.sendGga = settings.sendGga;
    form.ggaInterval = std::to_string(settings.ggaIntervalS);
    form.useTypedPosition = profile.useTypedPosition;
    if (profile.typedPosition) {
        form.latitude = NtripClientSettingsStore::NumberText(profile.typedPosition->latitudeDeg);
        form.longitude = NtripClientSettingsStore::NumberText(profile.typedPosition->longitudeDeg);
        form.height = NtripClientSettingsStore::NumberText(profile.typedPosition->heightM);
    }
    form.rememberPassword = profile.rememberPassword;
    return form;
}
