#include "logtools/rinex/RinexMessageSet.h"

#include "message/CZephALM1B.h"
#include "message/CZephEPHEM1B.h"
#include "message/CZephMEAS1B.h"
#include "message/CZephPVT1B.h"

namespace {

template <typename Message, typename... Args>
std::unique_ptr<Message> MakeOrDefault(const std::function<std::unique_ptr<Message>(Args&...)>& factory,
                                       Args&... args) {
    std::unique_ptr<Message> message = factory ? factory(args...) : nullptr;
    return message ? std::move(message) : std::make_unique<Message>(args...);
}

}  // namespace

std::unique_ptr<CZephMEAS1B> RinexMessageSet::MakeMeasurements(GlonassChannelTable& channels) const {
    return MakeOrDefault(measurements, channels);
}

std::unique_ptr<CZephEPHEM1B> RinexMessageSet::MakeEphemeris() const { return MakeOrDefault(ephemeris); }

std::unique_ptr<CZephALM1B> RinexMessageSet::MakeAlmanac(GlonassChannelTable& channels) const {
    return MakeOrDefault(almanac, channels);
}

std::unique_ptr<CZephPVT1B> RinexMessageSet::MakePosition() const { return MakeOrDefault(position); }

std::unique_ptr<CZephPVT1B> RinexMessageSet::MakeSecondPosition() const {
    return secondPosition ? secondPosition() : nullptr;
}
