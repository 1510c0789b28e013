#include "tests/base/ConvbinRtcm.h"

#include <vector>

#include "message/GlonassChannelTable.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RtklibChecks.h"

MsmRoundTripTolerance MsmTolerance(MsmKind kind) {
    constexpr double kLightMsM = kGnssSpeedOfLight / 1000.0;
    if (kind == MsmKind::kMsm7) return {0x1p-30 * kLightMsM, 0x1p-32 * kLightMsM, 1.0 / 32, true};
    return {0x1p-25 * kLightMsM, 0x1p-30 * kLightMsM, 0.5, false};
}

bool ConvbinRtcmToRinex(const std::string& rtcmPath, const std::string& date, const std::string& workDir,
                        const std::string& navPath, Rinex3ObsFile& out, std::string* error) {
    const std::string output = workDir + "/convbin-of-rtcm.obs";
    // -tr takes the date and the time as two arguments.
    std::vector<std::string> args = {"convbin",  "-r",  "rtcm3", "-tr", date,
                                     "00:00:00", "-os", "-od",   "-o",  output};
    if (!navPath.empty()) args.insert(args.end(), {"-n", navPath});
    args.push_back(rtcmPath);
    if (!RunRtklibTool(args, workDir, error)) return false;
    return ReadRinex3ObsText(ReadFileBytes(output), out, error);
}
