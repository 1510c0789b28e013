// gpsd's RAW of a receiver that sends every system: its "[MEAS1B]" through the receiver model
// gives an observation of each GPS, GLONASS, Galileo, BeiDou and QZSS signal, under gpsd's
// system and satellite numbers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpsd/GpsdRawReport.h"
#include "model/ReceiverModel.h"
#include "tests/support/PackedMeasPayload.h"

namespace {

TEST(GpsdRawSystems, EverySystemTheReceiverSendsHasItsObservations) {
    const struct {
        uint8_t satelliteByte;
        unsigned band;
        const char* element;  // what its RAW element starts with
    } kSignals[] = {
        {5, 0, R"({"gnssid":0,"svid":5,"snr":41,"obs":"L1C")"},
        {42, 1, R"({"gnssid":6,"svid":5,"snr":41,"obs":"L2C")"},
        {70, 2, R"({"gnssid":2,"svid":9,"snr":41,"obs":"L7Q")"},
        {150, 0, R"({"gnssid":3,"svid":12,"snr":41,"obs":"L2I")"},
        {194, 2, R"({"gnssid":5,"svid":2,"snr":41,"obs":"L5Q")"},
    };
    std::vector<PackedSatellite> satellites;
    for (const auto& s : kSignals) satellites.push_back(OneSignal(s.satelliteByte, ExtWord(s.band, 0, 41)));
    const std::string frame = MeasTestFrame("[MEAS1B]", 2, PackedPayload(satellites));
    GlonassChannelTable glonass;
    ReceiverModel model(glonass);
    model.Take("[MEAS1B]", 1, 0, frame.data(), int(frame.size()));

    const std::string lines = GpsdRawReporter().Lines(model.State(), "/dev/ttyUSB0");
    for (const auto& s : kSignals)
        EXPECT_NE(lines.find(s.element), std::string::npos) << s.element << "\n" << lines;
}

}  // namespace
