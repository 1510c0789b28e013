#include "logtools/rinex/RinexVersionChoice.h"

#include <array>

#include "message/TextHelpers.h"

namespace {

struct VersionName {
    RinexVersionChoice version;
    const char* text;
};

constexpr std::array<VersionName, 3> kNames = {{
    {RinexVersionChoice::k210, "2.10"},
    {RinexVersionChoice::k211, "2.11"},
    {RinexVersionChoice::k305, "3.05"},
}};

}  // namespace

std::optional<RinexVersionChoice> ParseRinexVersionChoice(const std::string& text) {
    const std::string trimmed = TrimWhiteSpace(text);
    for (const VersionName& name : kNames) {
        if (trimmed == name.text) return name.version;
    }
    return std::nullopt;
}

const char* RinexVersionChoiceText(RinexVersionChoice version) {
    for (const VersionName& name : kNames) {
        if (name.version == version) return name.text;
    }
    return "";
}

void ApplyRinexVersionChoice(RinexVersionChoice version, RinexJobParams& job) {
    job.style.rinex305 = version == RinexVersionChoice::k305;
    job.rinex211 = version == RinexVersionChoice::k211;
}

RinexVersionChoice JobRinexVersionChoice(const RinexJobParams& job) {
    if (job.style.rinex305) return RinexVersionChoice::k305;
    return job.rinex211 ? RinexVersionChoice::k211 : RinexVersionChoice::k210;
}

RinexVersionChoice VersionAfterRinex211Box(bool ticked, RinexVersionChoice current) {
    if (ticked) return RinexVersionChoice::k211;
    return current == RinexVersionChoice::k211 ? RinexVersionChoice::k210 : current;
}

RinexVersionChoice RestoredRinexVersionChoice(const std::string& storedVersion, bool rinex211Ticked) {
    if (rinex211Ticked) return RinexVersionChoice::k211;
    return ParseRinexVersionChoice(storedVersion) == RinexVersionChoice::k305 ? RinexVersionChoice::k305
                                                                              : RinexVersionChoice::k210;
}
