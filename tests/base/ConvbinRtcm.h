#pragma once
// rtklib's convbin as the independent reader of the base's RTCM 3, and how closely each kind of
// message gives the values back.

#include <string>
#include <vector>

#include "base/MsmEncoder.h"
#include "message/GlonassChannelTable.h"
#include "message/ReceiverMeasurements.h"
#include "tests/support/rinex/Rinex3TextReader.h"

// Half the resolution of each value of a message: what it may differ by after the round trip,
// before either side rounds it to print.
struct MsmRoundTripTolerance {
    double rangeM;
    double phaseM;  // divide by the wavelength for cycles
    double cn0DbHz;
    bool doppler;            // MSM7 only; MSM4 carries none
    double dopplerMs = 0.0;  // divide by the wavelength for Hz
};

inline constexpr double kRinexPrintedHalf = 0.0005;  // half the last decimal of a RINEX value

MsmRoundTripTolerance MsmTolerance(MsmKind kind);

// convbin's RINEX 3 of the .rtcm3 file at rtcmPath, with the time near the data (date
// "yyyy/mm/dd"), C/N0 and Doppler; the navigation file too when navPath is not empty. False with
// the reason when the tool fails or its file does not read.
// Every signal of every epoch of the series in convbin's file, a second apart from 00:00:00 of 5
// February 2010: each value within the tolerance and printed (half the file's last decimal), and
// the whole cycles the base took off a phase the same over the series.
void ExpectEverySignalReadBack(const Rinex3ObsFile& file, const std::vector<ReceiverMeasurements>& series,
                               const GlonassChannelTable& glonass, const MsmRoundTripTolerance& tolerance,
                               double printed);

bool ConvbinRtcmToRinex(const std::string& rtcmPath, const std::string& date, const std::string& workDir,
                        const std::string& navPath, Rinex3ObsFile& out, std::string* error);
