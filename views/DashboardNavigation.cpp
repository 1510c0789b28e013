#include "views/DashboardNavigation.h"

#include <algorithm>
#include <cmath>

#include "message/AngleSplit.h"
#include "message/CZephPVT1B.h"
#include "message/NavStatusText.h"
#include "message/TextHelpers.h"

DashboardNavigation::DashboardNavigation(const CZephPVT1B& pvt) {
    ReadGauges(pvt);
    ReadPosition(pvt);
    ReadNavigationTexts(pvt);
}

double DashboardNavigation::HeadingDegrees(double east, double north) {
    if (std::fabs(east) < kStillVelocity && std::fabs(north) < kStillVelocity) return 0;
    double heading = std::atan2(east, north) * 57.29577951308232;
    if (heading < 0) heading += 360.0;
    return heading;
}

std::string DashboardNavigation::AngleText(double degrees, char positive, char negative) {
    const std::string text = HemisphereDmsText(degrees, positive, negative);
    return text.empty() ? kAnglePlaceholder : text;
}

void DashboardNavigation::ReadGauges(const CZephPVT1B& pvt) {
    const double speed = pvt.GetSpeed();
    const double east = pvt.GetEVel();
    const double north = pvt.GetNVel();
    if (!pvt.IsNavValid() || !std::isfinite(speed) || !std::isfinite(east) || !std::isfinite(north)) return;
    const double limited = std::clamp(speed, 0.0, kMaxSpeed);
    const double heading = HeadingDegrees(east, north);
    gauges_.valid = true;
    gauges_.speedValue = limited * kSpeedTravel / kMaxSpeed;
    gauges_.speedText = FormatString("%.2f", limited);
    gauges_.headingValue = heading;
    gauges_.headingText = FormatString("%.2f", heading);
}

void DashboardNavigation::ReadPosition(const CZephPVT1B& pvt) {
    const bool valid = pvt.IsNavValid();
    const double latitude = valid ? pvt.GetLatitude() : 0;
    const double longitude = valid ? pvt.GetLongitude() : 0;
    const double height = valid ? pvt.GetHeight() : 0;
    const double separation = valid ? pvt.GetGeoidSeparation() : 0;
    position_.latitude = AngleText(latitude, 'N', 'S');
    position_.longitude = AngleText(longitude, 'E', 'W');
    position_.height = FormatString("%.4f", height);
    position_.altitude = FormatString("%.4f", height - separation);
    position_.datum = valid ? pvt.GetDatumText() : "Not Navigating";
}

void DashboardNavigation::ReadNavigationTexts(const CZephPVT1B& pvt) {
    const bool valid = pvt.IsNavValid();
    std::string solution = "Nav Not Valid";
    std::string status = "No Status Available";
    if (valid && pvt.IsCompact()) {
        const uint8_t sts = pvt.GetNavSts();
        status = std::string("Nav valid") + ((sts & 0x04) ? ": 3D" : ": 2D") +
                 ((sts & 0x08) ? ": Dual freq" : ": Single freq");
        solution = FormatNavSolutionText(pvt.GetPackedNavMode());
    } else if (valid) {
        status = "No Advanced Summary Status Available (refer to the ICD)";
        solution = FormatNavModeText(pvt.GetNavMode(), pvt.GetDgpsCorrSource());
    }

    unsigned usedPos = 0, usedVel = 0, tracked = 0;
    double pdop = 0, hdop = 0, vdop = 0, age = 0;
    if (valid) {
        usedPos = pvt.GetGPSNumUsedPos();
        usedVel = pvt.GetGPSNumUsedVel();
        if (pvt.IsCompact()) {
            usedPos += pvt.GetGLNNumUsedPos() + pvt.GetWASNumUsedPos();
            usedVel += pvt.GetGLNNumUsedVel() + pvt.GetWASNumUsedVel();
        }
        tracked = pvt.GetNumSatsTracked();
        pdop = pvt.GetPDop();
        hdop = pvt.GetHDop();
        vdop = pvt.GetVDop();
        age = pvt.GetCorrAge();
    }
    navigation_ = {
        position_.height,
        position_.latitude,
        position_.longitude,
        position_.altitude,
        FormatString("%u", usedPos),
        FormatString("%u", tracked),
        FormatString("%u", usedVel),
        FormatString("%.1f", pdop),
        FormatString("%.1f", hdop),
        FormatString("%.1f", vdop),
        solution,
        status,
        FormatString("%.1f", age),
        FormatString("%u", unsigned(pvt.GetTowMs() / 1000)),
        FormatString("%u", unsigned(pvt.GetWeek())),
    };
}
