#pragma once
// rtklib's convbin as the independent reader of the base's RTCM 3, and how closely each kind of
// message gives the values back.

#include <string>

#include "base/MsmEncoder.h"
#include "tests/support/rinex/Rinex3TextReader.h"

// Half the resolution of each value of a message: what it may differ by after the round trip,
// before either side rounds it to print.
struct MsmRoundTripTolerance {
    double rangeM;
    double phaseM;  // divide by the wavelength for cycles
    double cn0DbHz;
    bool doppler;  // MSM7 only; MSM4 carries none
};

inline constexpr double kRinexPrintedHalf = 0.0005;  // half the last decimal of a RINEX value

MsmRoundTripTolerance MsmTolerance(MsmKind kind);

// convbin's RINEX 3 of the .rtcm3 file at rtcmPath, with the time near the data (date
// "yyyy/mm/dd"), C/N0 and Doppler; the navigation file too when navPath is not empty. False with
// the reason when the tool fails or its file does not read.
bool ConvbinRtcmToRinex(const std::string& rtcmPath, const std::string& date, const std::string& workDir,
                        const std::string& navPath, Rinex3ObsFile& out, std::string* error);
