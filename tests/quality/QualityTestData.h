#pragma once
// The real RINEX 2 files of the test data as the quality check's epochs and sky, with faults
// planted in them.

#include <functional>
#include <string>

#include "quality/QualityReport.h"
#include "quality/QualitySky.h"
#include "rinexread/RinexObservationReader.h"
#include "tests/support/rinex/RinexTextReader.h"

// A station's observation and navigation files, read; throws when they cannot be.
struct QualityStation {
    RinexTextObsFile obs;
    RinexTextNavFile nav;

    static QualityStation Read(const std::string& obsPath, const std::string& navPath);
    // The GPS seconds of an epoch.
    double Time(size_t epoch) const;
};

// The navigation file's ephemerides and the header's place.
void FillSky(const QualityStation& station, QualitySky& sky);

// The file's epochs as RINEX 3 signals: C1 and L1 as 1C, P2 and L2 as 2W, S1/S2 as their C/N0.
RinexObservationEpoch EpochOf(const RinexTextObsFile& obs, const RinexTextEpoch& epoch);

// The quality check's report of the station's files, through the analyzer.
QualityReport CheckStation(const QualityStation& station, double elevationMaskDeg = 10);

// The file as RINEX 2.10 text (its header's types, interval, place and first time).
std::string Rinex2Text(const RinexTextObsFile& obs);

// A value of a satellite's type in every epoch from the first given on: change(value, seconds).
void ChangeFrom(RinexTextObsFile& obs, size_t firstEpoch, int prn, const std::string& type,
                const std::function<double(double value, double seconds)>& change);
