/*
 * Turns a receiver's state into the JSON pieces the web API sends: the time, the receiver's
 * identity, the fix in gpsd's TPV fields, the sky with each satellite's signals, and each system's
 * counts. Values that are not known are passed on as nullopt or left empty. Only the six systems
 * listed in WebEpochPartsOf appear in the sky or the counts.
 */
#include "webapi/WebStateJson.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "charts/ChartColours.h"
#include "gpsd/GpsdFixReports.h"
#include "gpsd/GpsdSkySource.h"
#include "gpsd/GpsdTimeText.h"
#include "model/FixEcef.h"
#include "web/WebMessages.h"
#include "webapi/WebJsonObject.h"
#include "webapi/WebSatelliteName.h"

namespace {

// The decimals of gpsd's TPV and SKY.
constexpr int kDegreeDecimals = 9;
constexpr int kHeightDecimals = 3;
constexpr int kEcefDecimals = 2;
constexpr int kDopDecimals = 2;
constexpr int kErrorDecimals = 3;
constexpr int kSkyDecimals = 1;

// kNone and any kind this switch does not name give "none".
const char* KindName(SolutionKind kind) {
    switch (kind) {
        case SolutionKind::kAutonomous: return "single";
        case SolutionKind::kDifferential: return "dgps";
        case SolutionKind::kRtkFloat: return "float";
        case SolutionKind::kRtkFixed: return "fixed";
        case SolutionKind::kNone: break;
    }
    return "none";
}

// Fields follow the gpsd mode. Mode 2 shows the latitude, longitude, ECEF and horizontal errors;
// mode 3 adds the heights and vertical error. The DOPs are sent whatever the mode.
std::string FixJson(const ReceiverFix& fix) {
    const int mode = GpsdModeOf(fix);
    const bool placed = mode >= 2;
    const bool threeD = mode == 3;
    // Hides a value the mode does not vouch for, even when the fix holds one.
    const auto when = [](bool shown, const std::optional<double>& value) {
        return shown ? value : std::nullopt;
    };
    const std::optional<EcefPoint> ecef = placed ? FixEcefPosition(fix) : std::nullopt;
    return WebJsonObject()
        .Integer("mode", mode)
        .Text("kind", placed ? KindName(fix.kind) : "none")
        .Number("lat", when(placed, fix.latitudeDeg), kDegreeDecimals)
        .Number("lon", when(placed, fix.longitudeDeg), kDegreeDecimals)
        .Number("altHAE", when(threeD, fix.heightEllipsoidM), kHeightDecimals)
        .Number("altMSL", when(threeD, fix.heightSeaLevelM), kHeightDecimals)
        .Number("ecefX", ecef ? std::optional(ecef->x) : std::nullopt, kEcefDecimals)
        .Number("ecefY", ecef ? std::optional(ecef->y) : std::nullopt, kEcefDecimals)
        .Number("ecefZ", ecef ? std::optional(ecef->z) : std::nullopt, kEcefDecimals)
        .Number("hdop", fix.hdop, kDopDecimals)
        .Number("vdop", fix.vdop, kDopDecimals)
        .Number("pdop", fix.pdop, kDopDecimals)
        .Number("epx", when(placed, fix.longitudeErrorM), kErrorDecimals)
        .Number("epy", when(placed, fix.latitudeErrorM), kErrorDecimals)
        .Number("epv", when(threeD, fix.heightErrorM), kErrorDecimals)
        .Close();
}

// Each satellite scans every measurement and keeps those of its own system and PRN. A measurement
// with no signal is skipped.
std::string SignalsJson(const SkySatellite& satellite, const ReceiverMeasurements& measurements) {
    std::vector<std::string> signals;
    for (const SignalMeasurement& signal : measurements.bySignal) {
        if (signal.system != satellite.system || signal.prn != satellite.prn || signal.signal == nullptr) continue;
        signals.push_back(
            WebJsonObject().Text("code", signal.SignalCode()).Number("cn0", signal.cn0DbHz, kSkyDecimals).Close());
    }
    // A receiver that sends no measurements: the channel status's strongest signal, its code unknown.
    if (signals.empty() && satellite.cn0DbHz)
        signals.push_back(WebJsonObject().Raw("code", "null").Number("cn0", satellite.cn0DbHz, kSkyDecimals).Close());
    return WebJsonArray(signals);
}

}  // namespace

std::string WebReceiverJson(const ReceiverIdentity& identity) {
    return WebJsonObject()
        .TextOrNull("product", identity.receiverType)
        .TextOrNull("serial", identity.serialNumber)
        .TextOrNull("firmware", identity.NavigationFirmware())
        .Close();
}

WebEpochParts WebEpochPartsOf(const ReceiverState& state) {
    WebEpochParts parts;
    // parts.time stays empty when the fix gives no UTC time.
    if (const auto utc = GpsdFixUtcMs(state.fix)) parts.time = WebJsonString(GpsdIsoTime(*utc));
    parts.receiver = WebReceiverJson(state.identity);
    parts.fix = FixJson(state.fix);

    // The order here fixes the order of the systems array.
    constexpr std::array kSystems = {GnssSystem::kGps,    GnssSystem::kGlonass, GnssSystem::kGalileo,
                                     GnssSystem::kBeidou, GnssSystem::kQzss,    GnssSystem::kSbas};
    std::array<int, kSystems.size()> tracked{}, used{};
    std::vector<std::string> sky;
    const ReceiverSky skyOf = GpsdSkyOf(state);
    for (const SkySatellite& satellite : skyOf.satellites) {
        size_t index = 0;
        while (index < kSystems.size() && kSystems[index] != satellite.system) ++index;
        // A satellite of any other system is left out of both the sky and the counts.
        if (index == kSystems.size()) continue;
        // As gpsd: a satellite the solution does not name is not known to be used.
        const bool inSolution = satellite.used.value_or(false);
        ++tracked[index];
        if (inSolution) ++used[index];
        sky.push_back(WebJsonObject()
                          .Text("sat", WebSatelliteName(satellite.system, satellite.prn))
                          .Text("system", SystemName(satellite.system))
                          .Integer("prn", satellite.prn)
                          .Number("az", satellite.azimuthDeg, kSkyDecimals)
                          .Number("el", satellite.elevationDeg, kSkyDecimals)
                          .Boolean("used", inSolution)
                          .Raw("signals", SignalsJson(satellite, state.measurements))
                          .Close());
    }
    std::vector<std::string> systems;
    for (size_t i = 0; i < kSystems.size(); ++i) {
        // A system with nothing tracked is omitted. For example, 8 GPS satellites tracked with 6
        // used and no GLONASS gives a single entry.
        if (tracked[i] == 0) continue;
        systems.push_back(WebJsonObject()
                              .Text("system", SystemName(kSystems[i]))
                              .Integer("used", used[i])
                              .Integer("tracked", tracked[i])
                              .Close());
    }
    parts.systems = WebJsonArray(systems);
    parts.sky = WebJsonArray(sky);
    return parts;
}
