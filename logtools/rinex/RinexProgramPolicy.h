#pragma once
// Where the two programs' conversions differ: log detection and frame naming, week rules,
// which ephemerides count, which satellites a file can list, status texts and result codes.
// The engine asks its job's policy and never the program.

#include <cstdio>
#include <memory>
#include <string>

#include "logtools/rinex/LogFrameReader.h"
#include "logtools/rinex/RinexTypes.h"

class GlonassChannelTable;
class RinexControl;

class RinexProgramPolicy {
  public:
    virtual ~RinexProgramPolicy() = default;

    // The profile the decoding helpers follow (epoch building, ephemeris unpacking).
    virtual RinexProfile Profile() const = 0;
    // The version in every header's program text.
    virtual const char* EngineVersion() const = 0;

    // True for the framed log, false for the older block log. The log is read from where it is.
    virtual bool DetectFramedLog(FILE* log, const RinexMessageSet& messages, GlonassChannelTable& channels,
                                 const RinexControl& control) const = 0;
    virtual LogFrameNaming FrameNaming() const = 0;
    // A frame header's week (measurement blocks, GLONASS ephemerides) as the program reads it.
    virtual int FrameWeek(int week) const = 0;

    // True when an ephemeris of the constellation number goes into the header's sets.
    virtual bool TakesEphemerisOf(int constellation) const = 0;
    // True when a satellite the file cannot list is left out of the header, with a status.
    virtual bool LeavesOutUnlisted() const = 0;

    // Statuses of a job that ends without files; an empty text is not reported.
    virtual std::string NoHeaderStatus(const std::string& inputTitle) const = 0;
    virtual std::string NoObservationsStatus(const std::string& inputTitle) const = 0;
    virtual std::string NoLeapSecondsStatus() const = 0;
    // True when a GPS navigation file that cannot be created is reported by a notice as well as
    // by its result.
    virtual bool NoticesNavFileFailure() const = 0;
    // The result of a job that wrote its files.
    virtual int SuccessResult() const = 0;
};

std::unique_ptr<const RinexProgramPolicy> MakeRinexProgramPolicy(RinexProfile profile);
