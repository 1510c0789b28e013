#include "tests/sim/SimDashboardOutputs.h"

#include "tests/sim/SimOutputCatalog.h"
#include "tests/sim/SimulatedReceiverProtocol.h"
#include "tests/support/FrameWriter.h"

namespace {

// CMR corrections: a type byte the echo names, then a short block.
std::string CmrEcho() {
    PayloadBuilder p;
    p.U8(0x60).U8(0).U16(8).U8(0x93).U8(0x02).U8(0x10).U8(0x00).U8(0x2C);
    return p.Build();
}

// A linear/corner radio on channel 3, network 12, six corrected satellites, 1.25 km away.
std::string RadioStatus() {
    PayloadBuilder p;
    p.U8(0).U8(1).U16(12).U8(3).U16(1480).U32(0).U8(0).U8(6).U16(0);
    p.U8(1).U8(2).U16(7).F32(1250.0f).F32(48.5f).U8(1);
    return p.Build();
}

}  // namespace

void AddDashboardOutputs(SimOutputCatalog& catalog) {
    catalog.AddFrame("ECHODGPSB", 0, CmrEcho);
    catalog.AddFrame("RTKRADIOSTATUS1B", 0, RadioStatus);
}

void AddDashboardCommands(SimulatedReceiverProtocol& protocol, SimReceiverState& receiver) {
    receiver.SetSetting("BATSTAT", kSimBatteryLine);
    protocol.Handle("BATSTAT", [](SimReceiverState& rx, const SimCommand&) {
        return "[BATSTAT]" + rx.Setting("BATSTAT") + "\r\n";
    });
}

std::string SimAlertLine(const std::string& keyword, const std::string& text) {
    return "[" + keyword + "]" + text + "\r\n";
}
