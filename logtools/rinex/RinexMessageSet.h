#pragma once
// The message classes a conversion decodes the log with. A factory left empty stands for the
// message model's own class; a program with decoders of its own (more satellite systems, more
// layouts) gives its factories with the job. The measurement and almanac decoders share the
// job's own GLONASS channel table, so jobs never change each other's wavelengths.

#include <functional>
#include <memory>

class CZephALM1B;
class CZephEPHEM1B;
class CZephMEAS1B;
class CZephPVT1B;
class GlonassChannelTable;

struct RinexMessageSet {
    std::function<std::unique_ptr<CZephMEAS1B>(GlonassChannelTable&)> measurements;
    std::function<std::unique_ptr<CZephEPHEM1B>()> ephemeris;
    std::function<std::unique_ptr<CZephALM1B>(GlonassChannelTable&)> almanac;
    std::function<std::unique_ptr<CZephPVT1B>()> position;
    // A second position message read while the position is not known; none when empty.
    std::function<std::unique_ptr<CZephPVT1B>()> secondPosition;

    std::unique_ptr<CZephMEAS1B> MakeMeasurements(GlonassChannelTable& channels) const;
    std::unique_ptr<CZephEPHEM1B> MakeEphemeris() const;
    std::unique_ptr<CZephALM1B> MakeAlmanac(GlonassChannelTable& channels) const;
    std::unique_ptr<CZephPVT1B> MakePosition() const;
    // Null when the set has none.
    std::unique_ptr<CZephPVT1B> MakeSecondPosition() const;
};
