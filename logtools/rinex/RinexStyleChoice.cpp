#include "logtools/rinex/RinexStyleChoice.h"

#include <string>

#include "platform/ProfileStore.h"

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kVersionKey = "RinexVersion";
constexpr const char* kHatanakaKey = "RinexHatanaka";
constexpr const char* kGzipKey = "RinexGzip";

}  // namespace

void RinexStyleChoice::ApplyTo(RinexJobParams& job) const {
    ApplyRinexVersionChoice(version, job);
    job.style.hatanaka = hatanaka;
    job.style.gzip = gzip;
}

RinexStyleChoice RinexStyleChoice::Load(const ProfileStore& store) {
    RinexStyleChoice choice;
    const std::string text = store.GetString(kSection, kVersionKey, RinexVersionChoiceText(choice.version));
    choice.version = ParseRinexVersionChoice(text).value_or(choice.version);
    choice.hatanaka = store.GetInt(kSection, kHatanakaKey, 0) == 1;
    choice.gzip = store.GetInt(kSection, kGzipKey, 0) == 1;
    return choice;
}

bool RinexStyleChoice::Save(ProfileStore& store) const {
    const bool versionKept = store.WriteString(kSection, kVersionKey, RinexVersionChoiceText(version));
    const bool hatanakaKept = store.WriteInt(kSection, kHatanakaKey, hatanaka ? 1 : 0);
    const bool gzipKept = store.WriteInt(kSection, kGzipKey, gzip ? 1 : 0);
    return versionKept && hatanakaKept && gzipKept;
}
