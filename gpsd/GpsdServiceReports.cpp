#include "gpsd/GpsdServiceReports.h"

#include <vector>

#include "gpsd/GpsdJsonObject.h"
#include "gpsd/GpsdTimeText.h"
#include "platform/ProgramVersion.h"

namespace {

// gpsd's DEVICE flag for a device that sent GPS data.
constexpr int64_t kSeenGps = 1;

std::string DeviceObject(const GpsdDevice& device) {
    GpsdJsonObject object("DEVICE");
    object.Text("path", device.path);
    if (!device.driver.empty()) object.Text("driver", device.driver);
    if (device.activatedUtcMs) object.Text("activated", GpsdIsoTime(*device.activatedUtcMs));
    object.Integer("flags", kSeenGps);
    // A serial port's settings, as gpsd gives them: the receiver speaks its own binary protocol
    // ("native" 1), one stop bit, a solution a second until measured otherwise.
    if (device.bps) {
        object.Integer("native", 1).Integer("bps", device.bps);
        object.Text("parity", std::string(1, device.parity)).Integer("stopbits", 1);
        object.Fixed("cycle", device.cycleS.value_or(1.0), 2);
    }
    return object.Close();
}

// A report line as an element of POLL's arrays: without its line end; none for an empty line.
std::vector<std::string> Element(const std::string& line) {
    if (line.size() < 2) return {};
    return {line.substr(0, line.size() - 2)};
}

}  // namespace

std::string GpsdVersionLine() {
    return GpsdJsonObject("VERSION")
        .Text("release", kProgramVersion)
        .Text("rev", kProgramVersion)
        .Integer("proto_major", kGpsdProtoMajor)
        .Integer("proto_minor", kGpsdProtoMinor)
        .Line();
}

std::string GpsdWatchLine(const GpsdWatch& watch) {
    GpsdJsonObject object("WATCH");
    object.Boolean("enable", watch.enable)
        .Boolean("json", watch.json)
        .Boolean("nmea", watch.nmea)
        .Integer("raw", watch.raw)
        .Boolean("scaled", watch.scaled)
        .Boolean("timing", false)
        .Boolean("split24", false)
        .Boolean("pps", false);
    if (!watch.device.empty()) object.Text("device", watch.device);
    return object.Line();
}

std::string GpsdDeviceLine(const GpsdDevice& device) { return DeviceObject(device) + "\r\n"; }

std::string GpsdDevicesLine(const std::optional<GpsdDevice>& device) {
    std::vector<std::string> devices;
    if (device) devices.push_back(DeviceObject(*device));
    return GpsdJsonObject("DEVICES").Array("devices", devices).Line();
}

std::string GpsdErrorLine(const std::string& message) {
    return GpsdJsonObject("ERROR").Text("message", message).Line();
}

std::string GpsdPollLine(int64_t nowUtcMs, bool deviceOpen, const std::string& tpvLine, const std::string& gstLine,
                         const std::string& skyLine) {
    GpsdJsonObject poll("POLL");
    poll.Text("time", GpsdIsoTime(nowUtcMs)).Integer("active", deviceOpen ? 1 : 0);
    poll.Array("tpv", deviceOpen ? Element(tpvLine) : std::vector<std::string>{});
    poll.Array("gst", deviceOpen ? Element(gstLine) : std::vector<std::string>{});
    poll.Array("sky", deviceOpen ? Element(skyLine) : std::vector<std::string>{});
    return poll.Line();
}
