#pragma once
// Where the two programs' conversions differ: the decoders of the log, log detection and frame
// naming, which measurement records count and how their satellites are filed, week rules, which
// ephemerides count, which satellites a file can list, status texts and result codes. The engine
// asks its job's policy and never the program.

#include <cstdio>
#include <string>

#include "logtools/rinex/LogFrameReader.h"
#include "logtools/rinex/RinexMessageSet.h"
#include "logtools/rinex/RinexTypes.h"

class GlonassChannelTable;
class RinexControl;

class RinexProgramPolicy {
  public:
    virtual ~RinexProgramPolicy() = default;

    // The version in every header's program text.
    virtual const char* EngineVersion() const = 0;
    // The decoders the program reads its logs with.
    virtual const RinexMessageSet& Messages() const = 0;

    // True for the framed log, false for the older block log. The log is read from where it is.
    virtual bool DetectFramedLog(FILE* log, GlonassChannelTable& channels,
                                 const RinexControl& control) const = 0;
    virtual LogFrameNaming FrameNaming() const = 0;

    // True when the measurement records of the constellation number fill the epoch; the program's
    // decoders give no others.
    virtual bool MeasuresConstellation(int constellation) const = 0;
    // True when a GPS or QZSS measurement record of PRN 193-197 is filed as QZSS 1-5, the numbers
    // RINEX 2 lists them under.
    virtual bool FilesQzssPrnsAsQzss() const = 0;

    // A frame header's week (measurement messages and blocks, ephemerides) as the program reads it.
    virtual int FrameWeek(int week) const = 0;
    // The week of a GPS ephemeris whose 10-bit subframe week has no frame week to widen it.
    virtual int SubframeWeek(int week10) const = 0;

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
