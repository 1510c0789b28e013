#include "logtools/rinex/RinexFormats.h"

#include "logtools/rinex/RinexGlonassNav2Writer.h"
#include "logtools/rinex/RinexGpsNav2Writer.h"
#include "logtools/rinex/RinexMixedNav305Writer.h"
#include "logtools/rinex/RinexObs2Writer.h"
#include "logtools/rinex/RinexObs305Writer.h"
#include "logtools/rinex/RinexFileName.h"

const RinexNavFile* RinexFormats::NavFileOf(int system) const {
    for (const RinexNavFile& file : nav) {
        if (file.format->Takes(system)) return &file;
    }
    return nullptr;
}

RinexFormats MakeRinexFormats(const RinexJobParams& params) {
    RinexFormats formats;
    if (params.style.rinex305) {
        formats.obs = std::make_unique<RinexObs305Writer>();
        formats.nav.push_back(
            {RinexOutput::kGpsNav, kRinexMixedNavFile, std::make_unique<RinexMixedNav305Writer>()});
        return formats;
    }
    formats.obs = std::make_unique<RinexObs2Writer>();
    formats.nav.push_back({RinexOutput::kGpsNav, kRinexGpsNavFile, std::make_unique<RinexGpsNav2Writer>()});
    formats.nav.push_back(
        {RinexOutput::kGlonassNav, kRinexGlonassNavFile, std::make_unique<RinexGlonassNav2Writer>()});
    return formats;
}
