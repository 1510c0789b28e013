// The one reading of a measurement frame into the measurement epoch: each signal's table row,
// and a reused epoch that keeps nothing of the frame before.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/CZephMEAS1B.h"
#include "message/GlonassChannelTable.h"
#include "message/GnssSystemNumbers.h"
#include "message/MeasurementsFromMeas.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

TestSignal Record(uint8_t prn, uint8_t type) {
    TestSignal record;
    record.prn = prn;
    record.measType = type;
    return record;
}

CZephMEAS1B Decoded(GlonassChannelTable& channels, uint32_t towMs, const std::vector<TestSignal>& records) {
    const std::string frame = MeasFrame(1600, towMs, records);
    CZephMEAS1B meas(channels);
    EXPECT_TRUE(meas.Decode(frame.data(), int(frame.size())));
    return meas;
}

TEST(MeasurementsFromMeas, EachSignalCarriesItsTableRow) {
    GlonassChannelTable channels;
    const struct {
        uint8_t type;
        const char* code;  // "": a type the table has no row for
    } cases[] = {{kMeasGpsL1CA, "1C"},
                 {kMeasGpsL1P, "1W"},
                 {kMeasGpsL2Code1, "2W"},
                 {kMeasGpsL2Code0, "2L"},
                 {40, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        const ReceiverMeasurements measurements =
            MeasurementsFromMeas(Decoded(channels, 1000, {Record(5, c.type)}));
        ASSERT_EQ(measurements.bySignal.size(), 1u);
        const SignalMeasurement& signal = measurements.bySignal[0];
        EXPECT_EQ(signal.signal, GnssSignalOf(kRinexConstGps, c.type));
        EXPECT_EQ(signal.SignalCode(), c.code);
    }
}

TEST(MeasurementsFromMeas, AReusedEpochKeepsNothingOfTheFrameBefore) {
    GlonassChannelTable channels;
    ReceiverMeasurements measurements;
    MeasurementsFromMeas(
        Decoded(channels, 1000,
                {Record(5, kMeasGpsL1CA), Record(5, kMeasGpsL2Code1), Record(9, kMeasGpsL1CA)}),
        measurements);
    ASSERT_EQ(measurements.bySignal.size(), 3u);
    ASSERT_TRUE(measurements.epoch);

    // A time of week past the week's end gives no epoch time; one record is left.
    TestSignal lone = Record(12, kMeasGpsL1P);
    lone.valid = false;
    const CZephMEAS1B next = Decoded(channels, 604800500, {lone});
    MeasurementsFromMeas(next, measurements);
    const ReceiverMeasurements fresh = MeasurementsFromMeas(next);
    EXPECT_FALSE(measurements.epoch);
    ASSERT_EQ(measurements.bySignal.size(), 1u);
    const SignalMeasurement& signal = measurements.bySignal[0];
    EXPECT_EQ(signal.prn, 12);
    EXPECT_EQ(signal.signal, fresh.bySignal[0].signal);
    EXPECT_FALSE(signal.pseudorangeM);
    EXPECT_EQ(signal.carrierPhaseCycles, fresh.bySignal[0].carrierPhaseCycles);
    EXPECT_EQ(signal.cn0DbHz, fresh.bySignal[0].cn0DbHz);
}

}  // namespace
