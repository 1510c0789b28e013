#include "logtools/rinex/RinexMessageSet.h"

#include "message/CZephALM1B.h"
#include "message/CZephEPHEM1B.h"
#include "message/CZephMEAS1B.h"
#include "message/CZephPVT1B.h"

namespace {

template <typename Message>
std::unique_ptr<Message> MakeOrDefault(const std::function<std::unique_ptr<Message>()>& factory) {
    std::unique_ptr<Message> message = factory ? factory() : nullptr;
    return message ? std::move(message) : std::make_unique<Message>();
}

}  // namespace

std::unique_ptr<CZephMEAS1B> RinexMessageSet::MakeMeasurements() const { return MakeOrDefault(measurements); }

std::unique_ptr<CZephEPHEM1B> RinexMessageSet::MakeEphemeris() const { return MakeOrDefault(ephemeris); }

std::unique_ptr<CZephALM1B> RinexMessageSet::MakeAlmanac() const { return MakeOrDefault(almanac); }

std::unique_ptr<CZephPVT1B> RinexMessageSet::MakePosition() const { return MakeOrDefault(position); }

std::unique_ptr<CZephPVT1B> RinexMessageSet::MakeSecondPosition() const {
    return secondPosition ? secondPosition() : nullptr;
}
