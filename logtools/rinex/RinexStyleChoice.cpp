#include "logtools/rinex/RinexStyleChoice.h"

#include <string>

#include "platform/ProfileStore.h"

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kVersionKey = "RinexVersion";
constexpr const char* kHatanakaKey = "RinexHatanaka";
constexpr const char* kGzipKey = "RinexGzip";

constexpr const char* kVersionTexts[RinexStyleChoice::kVersionCount] = {"2.10", "2.11", "3.05"};

}  // namespace

const char* RinexStyleChoice::VersionText(Version version) { return kVersionTexts[version]; }

void RinexStyleChoice::ApplyTo(RinexJobParams& job) const {
    job.rinex211 = version == k211;
    job.style.rinex305 = version == k305;
    job.style.hatanaka = hatanaka;
    job.style.gzip = gzip;
}

RinexStyleChoice RinexStyleChoice::Load(const ProfileStore& store) {
    RinexStyleChoice choice;
    const std::string text = store.GetString(kSection, kVersionKey, kVersionTexts[k210]);
    for (int v = 0; v < kVersionCount; ++v)
        if (text == kVersionTexts[v]) choice.version = Version(v);
    choice.hatanaka = store.GetInt(kSection, kHatanakaKey, 0) == 1;
    choice.gzip = store.GetInt(kSection, kGzipKey, 0) == 1;
    return choice;
}

bool RinexStyleChoice::Save(ProfileStore& store) const {
    const bool versionKept = store.WriteString(kSection, kVersionKey, kVersionTexts[version]);
    const bool hatanakaKept = store.WriteInt(kSection, kHatanakaKey, hatanaka ? 1 : 0);
    const bool gzipKept = store.WriteInt(kSection, kGzipKey, gzip ? 1 : 0);
    return versionKept && hatanakaKept && gzipKept;
}
