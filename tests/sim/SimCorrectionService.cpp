#include "tests/sim/SimCorrectionService.h"

#include <cctype>

#include "tests/sim/SimOutputCatalog.h"
#include "tests/sim/SimulatedReceiverProtocol.h"
#include "tests/support/FrameWriter.h"

namespace {

constexpr uint32_t kSatelliteId = 600;
constexpr uint32_t kFrequencyKHz = 1545500;

// Form 2: satellite id in the top 10 bits of the first word, frequency in the low 21. Strength
// 60 is a gauge value of 15.
std::string SignalStatus() {
    PayloadBuilder p;
    p.U32(kSatelliteId << 22 | kFrequencyKHz).U8(1).U8(0x0F);
    p.F32(60.0f).F32(-12.5f).F32(97.5f).F32(1.5f).U32(2).F32(-120.25f).U8(0);
    p.U32(0);
    return p.Build();
}

bool IsWholeNumber(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string DefineSatellite(SimReceiverState& rx, const SimCommand& command) {
    const std::string& arguments = command.arguments;
    if (arguments.empty()) {
        const std::string defined = rx.Setting("DEFINEHRSAT");
        return "[DEFINEHRSAT]" + (defined.empty() ? std::string("NONE") : "DEFINE," + defined) + "\r\n";
    }
    if (arguments == "DELETE") {
        rx.SetSetting("DEFINEHRSAT", "");
        return "[OK]DEFINEHRSAT\r\n";
    }
    const std::string prefix = "DEFINE,";
    if (arguments.rfind(prefix, 0) == 0) {
        const std::string values = arguments.substr(prefix.size());
        const size_t comma = values.find(',');
        if (comma != std::string::npos && IsWholeNumber(values.substr(0, comma)) &&
            IsWholeNumber(values.substr(comma + 1))) {
            rx.SetSetting("DEFINEHRSAT", values);
            return "[OK]DEFINEHRSAT\r\n";
        }
    }
    return "[??]DEFINEHRSAT\r\n";
}

}  // namespace

void AddCorrectionServiceOutputs(SimOutputCatalog& catalog) {
    catalog.AddFrame("HRSTATUS1B", 2, SignalStatus);
}

void AddCorrectionServiceCommands(SimulatedReceiverProtocol& protocol) {
    protocol.Handle("DEFINEHRSAT", DefineSatellite);
}
