#include "logtools/rinex/obsforge/ObsforgeMessageSet.h"

#include "logtools/rinex/obsforge/CObsforgeALM1B.h"
#include "logtools/rinex/obsforge/CZephPVT2B.h"
#include "message/CMultiSystemEPHEM1B.h"
#include "message/CMultiSystemMEAS1B.h"

RinexMessageSet ObsforgeMessageSet() {
    RinexMessageSet set;
    set.measurements = [](GlonassChannelTable& channels) {
        return std::make_unique<CMultiSystemMEAS1B>(channels);
    };
    set.ephemeris = [] { return std::make_unique<CMultiSystemEPHEM1B>(); };
    set.almanac = [](GlonassChannelTable& channels) { return std::make_unique<CObsforgeALM1B>(channels); };
    set.secondPosition = [] { return std::make_unique<CZephPVT2B>(); };
    return set;
}
