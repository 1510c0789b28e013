// The multiple signal messages as a decoder needs them: one epoch across systems, the 64-cell
// split, the lock time restarted at every slip, phases kept inside their field.

#include <gtest/gtest.h>

#include <set>

#include "base/MsmEncoder.h"
#include "base/MsmLockTime.h"
#include "tests/base/FiveSystemSeries.h"
#include "tests/base/MsmTestReader.h"

namespace {

std::vector<MsmTestMessage> ReadAll(const std::vector<std::string>& payloads) {
    std::vector<MsmTestMessage> messages;
    for (const std::string& payload : payloads) {
        std::optional<MsmTestMessage> message = ReadMsm(payload);
        EXPECT_TRUE(message.has_value());
        if (message) messages.push_back(*message);
    }
    return messages;
}

const MsmTestCell* FindCell(const std::vector<MsmTestMessage>& messages, int number, int satellite,
                            int signal) {
    for (const MsmTestMessage& message : messages) {
        if (message.number != number) continue;
        for (const MsmTestCell& cell : message.cells) {
            if (cell.satelliteId == satellite && cell.signalId == signal) return &cell;
        }
    }
    return nullptr;
}

// GPS satellites 1..count with the signals 1C, 2W and 5Q.
ReceiverMeasurements GpsEpoch(int count) {
    ReceiverMeasurements measurements;
    measurements.epoch = GpsTime{kSeriesStartMs, kSeriesWeek};
    for (int prn = 1; prn <= count; ++prn) {
        for (int type : {0, 2, 4}) {
            SignalMeasurement signal;
            signal.system = GnssSystem::kGps;
            signal.prn = prn;
            signal.measurementType = type;
            ResolveSignal(signal);
            signal.pseudorangeM = 21'000'000.0 + 1000.0 * prn;
            signal.carrierPhaseCycles = 110'000'000.0 + 5000.0 * prn;
            measurements.bySignal.push_back(signal);
        }
    }
    return measurements;
}

class MsmEncoderTest : public ::testing::Test {
  protected:
    GlonassChannelTable glonass_;
};

TEST_F(MsmEncoderTest, SetsTheMultipleMessageBitOnEveryMessageOfTheEpochButTheLastAcrossSystems) {
    MsmEncoder encoder(MsmKind::kMsm7, 42);
    const auto messages = ReadAll(encoder.Encode(FiveSystemSeries(1)[0], glonass_, kSeriesLeapSeconds));
    ASSERT_EQ(messages.size(), 5u);
    const int numbers[] = {1077, 1087, 1097, 1117, 1127};
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i].number, numbers[i]);
        EXPECT_EQ(messages[i].station, 42);
        EXPECT_EQ(messages[i].more, i + 1 < messages.size()) << messages[i].number;
    }
}

TEST_F(MsmEncoderTest, LeavesGlonassOutUntilTheLeapSecondsAreKnown) {
    MsmEncoder encoder(MsmKind::kMsm4, 0);
    const auto messages = ReadAll(encoder.Encode(FiveSystemSeries(1)[0], glonass_, std::nullopt));
    ASSERT_EQ(messages.size(), 4u);
    for (const MsmTestMessage& message : messages) EXPECT_NE(message.number, 1084);
    EXPECT_FALSE(messages.back().more);
}

TEST_F(MsmEncoderTest, SplitsASystemOverSeveralMessagesPastSixtyFourCells) {
    MsmEncoder encoder(MsmKind::kMsm7, 0);
    const auto messages = ReadAll(encoder.Encode(GpsEpoch(30), glonass_, kSeriesLeapSeconds));
    ASSERT_EQ(messages.size(), 2u);  // 90 cells: 21 satellites, then 9
    std::set<int> satellites;
    size_t cells = 0;
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i].number, 1077);
        EXPECT_LE(messages[i].satellites.size() * messages[i].signals.size(), size_t(MsmEncoder::kMaxCells));
        EXPECT_EQ(messages[i].more, i + 1 < messages.size());
        satellites.insert(messages[i].satellites.begin(), messages[i].satellites.end());
        cells += messages[i].cells.size();
    }
    EXPECT_EQ(satellites.size(), 30u);
    EXPECT_EQ(cells, 90u);
}

TEST_F(MsmEncoderTest, GivesTheGlonassChannelInTheSatelliteInfo) {
    MsmEncoder encoder(MsmKind::kMsm7, 0);
    const auto messages = ReadAll(encoder.Encode(FiveSystemSeries(1)[0], glonass_, kSeriesLeapSeconds));
    ASSERT_EQ(messages[1].number, 1087);
    ASSERT_EQ(messages[1].satellites, (std::vector<int>{5, 24}));
    EXPECT_EQ(messages[1].extendedInfo[0], glonass_.GetSlotChannel(5) + 7);
    EXPECT_EQ(messages[1].extendedInfo[1], glonass_.GetSlotChannel(24) + 7);
}

// Channels -7 to +6 fill the 4 bits; one above +6 (+7 to +13, used before 2005) has no value there
// and goes as 15, "not known", never wrapped onto another channel.
TEST_F(MsmEncoderTest, SendsAGlonassChannelAboveSixAsNotKnown) {
    const struct {
        int channel;
        int info;
    } kCases[] = {{-7, 0}, {0, 7}, {6, 13}, {7, 15}, {10, 15}, {13, 15}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.channel);
        GlonassChannelTable glonass;
        ASSERT_TRUE(glonass.UpdateSlotChannel(5, c.channel) || glonass.GetSlotChannel(5) == c.channel);
        MsmEncoder encoder(MsmKind::kMsm7, 0);
        const auto messages = ReadAll(encoder.Encode(FiveSystemSeries(1)[0], glonass, kSeriesLeapSeconds));
        ASSERT_EQ(messages[1].number, 1087);
        ASSERT_EQ(messages[1].satellites, (std::vector<int>{5, 24}));
        EXPECT_EQ(messages[1].extendedInfo[0], c.info);
        EXPECT_EQ(messages[1].extendedInfo[1], glonass.GetSlotChannel(24) + 7);
        size_t slotFiveCells = 0;
        for (const MsmTestCell& cell : messages[1].cells) slotFiveCells += cell.satelliteId == 5 ? 1 : 0;
        EXPECT_GT(slotFiveCells, 0u) << "the satellite's signals stay in the message";
    }
}

// The half-cycle ambiguity indicator says only what the receiver marks: its half-cycle adjustment
// bit tells that a phase was corrected, its quality bit that a phase is unreliable.
TEST_F(MsmEncoderTest, FlagsAHalfCycleAmbiguityOnlyWhereTheReceiverMarksThePhaseUnreliable) {
    const struct {
        bool halfCycleAdjusted;
        bool phaseQualityLow;
        int indicator;
    } kCases[] = {{false, false, 0}, {true, false, 0}, {false, true, 1}, {true, true, 1}};
    for (MsmKind kind : {MsmKind::kMsm4, MsmKind::kMsm7}) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(testing::Message() << "MSM" << (kind == MsmKind::kMsm7 ? 7 : 4) << " adjusted "
                                            << c.halfCycleAdjusted << " low quality " << c.phaseQualityLow);
            MsmEncoder encoder(kind, 0);
            std::vector<ReceiverMeasurements> series = FiveSystemSeries(3);
            for (ReceiverMeasurements& epoch : series) {
                for (SignalMeasurement& signal : epoch.bySignal) {
                    signal.halfCycleAdjusted = c.halfCycleAdjusted;
                    signal.phaseQualityLow = c.phaseQualityLow;
                }
            }
            size_t cells = 0;
            for (const ReceiverMeasurements& epoch : series) {
                for (const MsmTestMessage& message :
                     ReadAll(encoder.Encode(epoch, glonass_, kSeriesLeapSeconds))) {
                    for (const MsmTestCell& cell : message.cells) {
                        EXPECT_EQ(cell.halfCycle, c.indicator) << message.number << " " << cell.satelliteId;
                        ++cells;
                    }
                }
            }
            EXPECT_EQ(cells, 3 * series[0].bySignal.size());
        }
    }
}

// G03 1C (satellite 3, signal 2) slips at epoch 3; its lock time starts again there, while G03 2W
// (signal 10) goes on.
TEST_F(MsmEncoderTest, RestartsTheLockTimeAtEverySlip) {
    for (MsmKind kind : {MsmKind::kMsm4, MsmKind::kMsm7}) {
        MsmEncoder encoder(kind, 0);
        const int number = kind == MsmKind::kMsm7 ? 1077 : 1074;
        const auto indicator = [kind](int64_t ms) {
            return kind == MsmKind::kMsm7 ? MsmLockTime::ExtendedIndicator(ms) : MsmLockTime::Indicator(ms);
        };
        const int64_t stepMs = 20'000;
        const auto series = FiveSystemSeries(6, int(stepMs), 3);
        for (int epoch = 0; epoch < 6; ++epoch) {
            const auto messages =
                ReadAll(encoder.Encode(series[size_t(epoch)], glonass_, kSeriesLeapSeconds));
            const MsmTestCell* slipped = FindCell(messages, number, 3, 2);
            const MsmTestCell* steady = FindCell(messages, number, 3, 10);
            ASSERT_NE(slipped, nullptr);
            ASSERT_NE(steady, nullptr);
            const int64_t slippedMs = (epoch < 3 ? epoch : epoch - 3) * stepMs;
            EXPECT_EQ(slipped->lock, indicator(slippedMs)) << "epoch " << epoch;
            EXPECT_EQ(steady->lock, indicator(epoch * stepMs)) << "epoch " << epoch;
        }
    }
}

TEST_F(MsmEncoderTest, RestartsTheLockTimeOfASignalMissingFromTheEpochBefore) {
    MsmEncoder encoder(MsmKind::kMsm7, 0);
    auto series = FiveSystemSeries(3, 40'000);
    std::erase_if(series[1].bySignal,
                  [](const SignalMeasurement& s) { return s.prn == 3 && s.measurementType == 0; });
    for (size_t epoch = 0; epoch < 3; ++epoch) encoder.Encode(series[epoch], glonass_, kSeriesLeapSeconds);
    MsmEncoder again(MsmKind::kMsm7, 0);
    again.Encode(series[0], glonass_, kSeriesLeapSeconds);
    again.Encode(series[1], glonass_, kSeriesLeapSeconds);
    const auto messages = ReadAll(again.Encode(series[2], glonass_, kSeriesLeapSeconds));
    EXPECT_EQ(FindCell(messages, 1077, 3, 2)->lock, 0);
    EXPECT_EQ(FindCell(messages, 1077, 3, 10)->lock, MsmLockTime::ExtendedIndicator(80'000));
}

// The code and the phase part by more than the MSM4 phase field holds (about 1171 m): the arc
// starts over with new whole cycles and a lock time of zero, never a wrapped or invalid phase.
TEST_F(MsmEncoderTest, StartsANewArcWhenThePhaseDriftsPastItsField) {
    MsmEncoder encoder(MsmKind::kMsm4, 0);
    auto series = FiveSystemSeries(2, 1000);
    SignalMeasurement& drifting = series[1].bySignal[0];  // G03 1C
    const double wavelength = kGnssSpeedOfLight / 1575.42e6;
    *drifting.carrierPhaseCycles += 1500.0 / wavelength;
    encoder.Encode(series[0], glonass_, kSeriesLeapSeconds);
    const auto messages = ReadAll(encoder.Encode(series[1], glonass_, kSeriesLeapSeconds));
    const MsmTestCell* cell = FindCell(messages, 1074, 3, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->lock, 0);
    EXPECT_NE(cell->finePhase, -(int64_t(1) << 21)) << "marked invalid";
    EXPECT_LT(std::abs(cell->finePhase), int64_t(1) << 20);
    EXPECT_EQ(FindCell(messages, 1074, 3, 10)->lock, MsmLockTime::Indicator(1000));
}

TEST_F(MsmEncoderTest, MarksAMissingPseudorangeInvalid) {
    MsmEncoder encoder(MsmKind::kMsm7, 0);
    ReceiverMeasurements epoch = GpsEpoch(1);
    epoch.bySignal[1].pseudorangeM.reset();
    const auto messages = ReadAll(encoder.Encode(epoch, glonass_, kSeriesLeapSeconds));
    EXPECT_EQ(FindCell(messages, 1077, 1, 10)->fineRange, -(int64_t(1) << 19));
    EXPECT_NE(FindCell(messages, 1077, 1, 10)->finePhase, -(int64_t(1) << 23));
    EXPECT_NE(FindCell(messages, 1077, 1, 2)->fineRange, -(int64_t(1) << 19));
}

TEST_F(MsmEncoderTest, ForgetsTheArcsWhenTimeGoesBack) {
    MsmEncoder encoder(MsmKind::kMsm7, 0);
    const auto series = FiveSystemSeries(3, 10'000);
    encoder.Encode(series[1], glonass_, kSeriesLeapSeconds);
    encoder.Encode(series[2], glonass_, kSeriesLeapSeconds);
    const auto messages = ReadAll(encoder.Encode(series[0], glonass_, kSeriesLeapSeconds));
    EXPECT_EQ(FindCell(messages, 1077, 3, 2)->lock, 0);
}

}  // namespace
