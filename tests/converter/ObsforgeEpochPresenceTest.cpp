// The header scan's account of each measurement message (decoded without values) against the
// epoch a full decode builds from it: time, whether it counts as observed, and which satellites
// carry which observation types.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "logtools/rinex/LogFrameReader.h"
#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexEpochView.h"
#include "logtools/rinex/TessaviewRinexPolicy.h"
#include "logtools/rinex/obsforge/ObsforgeRinexPolicy.h"
#include "message/CMultiSystemMEAS1B.h"
#include "message/CZephMEAS2B.h"
#include "message/CZephMEAS3B.h"
#include "message/MeasurementsFromMeas.h"
#include "message/ReceiverMeasurements.h"
#include "tests/converter/ObsforgeEngineTestLog.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TempFile.h"
#include "tests/support/PackedMeasPayload.h"
#include "tests/support/rinex/RinexFixtureLog.h"

namespace {

constexpr struct {
    RinexObsType type;
    const char* name;
} kTypeNames[] = {{kObsC1, "C1"}, {kObsC2, "C2"}, {kObsL1, "L1"}, {kObsL2, "L2"},
                  {kObsP2, "P2"}, {kObsP1, "P1"}, {kObsD1, "D1"}, {kObsD2, "D2"}};

std::string SatelliteName(const SatelliteKey& key) {
    return std::string(1, "GRSCEJ"[key.system]) + std::to_string(key.number);
}

// "G05:C1 L1 D1" from the bits of the types.
std::string DescribeBits(const SatelliteKey& key, unsigned types) {
    std::string text = SatelliteName(key) + ":";
    for (const auto& [type, name] : kTypeNames) {
        if (types & (1u << type)) text += std::string(" ") + name;
    }
    return text;
}

// The same from the values of each type.
std::string DescribeValues(const RinexSatelliteView& sat) {
    std::string text = SatelliteName(sat.key) + ":";
    for (const auto& [type, name] : kTypeNames) {
        if (sat.Value(type)) text += std::string(" ") + name;
    }
    return text;
}

// What the header scan takes from a fully built epoch: its satellites with C1, in list order.
std::vector<std::string> DescribeEpoch(const RinexEpochView& epoch) {
    std::vector<std::string> out;
    for (const auto& [key, sat] : epoch.satellites) {
        if (!sat.Value(kObsC1)) continue;
        out.push_back(DescribeValues(sat));
        EXPECT_EQ(DescribeBits(key, sat.PresentTypes()), out.back());
    }
    return out;
}

std::vector<std::string> DescribePresence(const RinexEpochPresence& presence) {
    std::vector<std::string> out;
    for (const auto& sat : presence.satellites) out.push_back(DescribeBits(sat.key, sat.types));
    return out;
}

// The measurement frames of a log, as the header scan reads them.
std::vector<std::string> MeasFrames(const std::string& log) {
    TempFile file(log);
    FILE* in = file.OpenForReading();
    std::vector<char> buffer(kLogFrameBufferSize);
    std::vector<std::string> frames;
    for (;;) {
        const int length = ReadLogFrame(in, buffer.data(), kLogFrameBufferSize, LogFrameNaming::kNameLists);
        if (length == 0) return frames;
        const std::string frame(buffer.data(), size_t(std::max(length, 0)));
        if (frame.starts_with("[MEAS1B]")) frames.push_back(frame);
    }
}

std::string FixtureLog() {
    TempFile file("");
    std::string error;
    EXPECT_TRUE(WriteFixtureLogFile(file.Path().string(), {}, &error)) << error;
    return ReadFileBytes(file.Path());
}

// Random satellites and signals of a form: every satellite byte, band and code, absent ranges,
// phases and Dopplers, the same signal twice, both signal words.
std::vector<PackedSatellite> RandomSatellites(std::mt19937& random, uint8_t form) {
    std::vector<PackedSatellite> sats;
    const int satCount = 1 + int(random() % 12);
    for (int s = 0; s < satCount; ++s) {
        PackedSatellite sat{uint8_t(random() % 200), 200000 + uint32_t(random() % 1000), 0, {}};
        const int signalCount = 1 + int(random() % 6);
        for (int i = 0; i < signalCount; ++i) {
            const unsigned band = random() % (form == kForm1 ? 8 : 4);
            const unsigned code = random() % (form == kForm1 ? 8 : 4);
            const uint16_t word = form == kForm1 ? Form1Word(band, code) : ExtWord(band, code);
            const uint16_t fine = random() % 4 == 0 ? 0x8000 : uint16_t(random() % 2000);
            const uint32_t phase = random() % 3 == 0 ? 0x80000 : random() % 0x1000;
            const uint32_t doppler = random() % 3 == 0 ? 0x800 : random() % 0x100;
            sat.signals.push_back({word, fine, PhaseDoppler(phase, doppler)});
        }
        sats.push_back(sat);
    }
    return sats;
}

uint8_t RandomForm(std::mt19937& random) { return random() % 2 == 0 ? kForm1 : kForm2; }

std::vector<std::string> RandomFrames(int count) {
    std::mt19937 random(4172);
    std::vector<std::string> frames;
    for (int f = 0; f < count; ++f) {
        const uint8_t form = RandomForm(random);
        frames.push_back(PackedMeasFrame(kTestWeek, EpochMs(f), form, RandomSatellites(random, form)));
    }
    return frames;
}

// Random frames, each followed by ones alike but for one thing: a signal's band and code, its
// range, its phase, its Doppler, a satellite's number.
std::vector<std::string> RandomFramesAndNeighbours(int count) {
    std::mt19937 random(977);
    std::vector<std::string> frames;
    for (int f = 0; f < count; ++f) {
        const uint8_t form = RandomForm(random);
        const std::vector<PackedSatellite> sats = RandomSatellites(random, form);
        frames.push_back(PackedMeasFrame(kTestWeek, EpochMs(f), form, sats));
        const size_t s = random() % sats.size();
        const size_t i = random() % sats[s].signals.size();
        for (int change = 0; change < 5; ++change) {
            std::vector<PackedSatellite> other = sats;
            auto& signal = other[s].signals[i];
            switch (change) {
                case 0:
                    signal.word = form == kForm1 ? Form1Word(random() % 8, random() % 8)
                                                 : ExtWord(random() % 4, random() % 4);
                    break;
                case 1:
                    signal.fine = signal.fine == 0x8000 ? 100 : 0x8000;
                    break;
                case 2:
                    signal.phaseDoppler = PhaseDoppler(signal.phaseDoppler >> 12 == 0x80000 ? 0 : 0x80000,
                                                       signal.phaseDoppler & 0xFFF);
                    break;
                case 3:
                    signal.phaseDoppler = PhaseDoppler(signal.phaseDoppler >> 12,
                                                       (signal.phaseDoppler & 0xFFF) == 0x800 ? 0 : 0x800);
                    break;
                default:
                    other[s].number = uint8_t(random() % 200);
                    break;
            }
            frames.push_back(PackedMeasFrame(kTestWeek, EpochMs(f), form, other));
        }
    }
    return frames;
}

void ExpectPresenceOfFullDecode(const std::vector<std::string>& frames, bool rinex211,
                                const RinexProgramPolicy& program) {
    GlonassChannelTable glonassChannels;
    CMultiSystemMEAS1B full(glonassChannels);
    CMultiSystemMEAS1B withoutValues(glonassChannels);
    withoutValues.SetValuesWanted(false);
    ReceiverMeasurements measurements;
    RinexEpochView epoch;
    RinexEpochPresence presence;
    int observed = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        const std::string& frame = frames[f];
        const bool decoded = full.Decode(frame.data(), int(frame.size()));
        ASSERT_EQ(withoutValues.Decode(frame.data(), int(frame.size())), decoded) << "frame " << f;
        if (!decoded) continue;
        BuildEpochFromMeas(full, measurements, rinex211, epoch, program);
        BuildEpochPresenceFromMeas(withoutValues, rinex211, presence, program);
        ASSERT_EQ(presence.week, epoch.week) << "frame " << f;
        ASSERT_EQ(presence.seconds, epoch.seconds) << "frame " << f;
        ASSERT_EQ(presence.hasObservations, epoch.hasObservations) << "frame " << f;
        ASSERT_EQ(DescribePresence(presence), DescribeEpoch(epoch)) << "frame " << f;
        if (!presence.satellites.empty()) ++observed;
    }
    EXPECT_GT(observed, 0) << "no frame gave a satellite with C1";
}

// Messages of the same shape have the same presence but for their time: the header scan builds
// and gives the header the presence of a message only when its shape is new.
void ExpectShapeTellsThePresence(const std::vector<std::string>& frames, bool rinex211,
                                 const RinexProgramPolicy& program, bool allSignals) {
    GlonassChannelTable glonassChannels;
    CMultiSystemMEAS1B meas(glonassChannels);
    meas.SetValuesWanted(false);
    RinexEpochPresence presence;
    std::vector<uint8_t> shape;
    // By shape: the presence of the first message of that shape.
    std::map<std::vector<uint8_t>, std::vector<std::string>> seen;
    size_t alike = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        if (!meas.Decode(frames[f].data(), int(frames[f].size()))) continue;
        BuildEpochPresenceFromMeas(meas, rinex211, presence, program, allSignals);
        TakeMeasPresenceShape(meas, shape);
        std::vector<std::string> described = DescribePresence(presence);
        for (const auto& sat : presence.satellites) {
            described.back() += " signals " + std::to_string(sat.ranges) + "/" + std::to_string(sat.phases) +
                                "/" + std::to_string(sat.dopplers) + "/" + std::to_string(sat.strengths);
        }
        described.push_back(presence.hasObservations ? "observed" : "not observed");
        const auto [at, fresh] = seen.emplace(shape, described);
        if (!fresh) {
            ++alike;
            ASSERT_EQ(described, at->second) << "frame " << f;
        }
    }
    // Real logs repeat their satellites and signals message after message; a random one's
    // neighbours mostly differ in what the header takes, and now and then do not.
    EXPECT_GT(alike, 0u);
}

struct PresenceCase {
    const char* what;
    std::vector<std::string> (*frames)();
};

class ObsforgeEpochPresence : public ::testing::TestWithParam<PresenceCase> {};

TEST_P(ObsforgeEpochPresence, MatchesTheEpochOfTheFullDecode) {
    const std::vector<std::string> frames = GetParam().frames();
    ASSERT_FALSE(frames.empty());
    for (const bool rinex211 : {true, false}) {
        SCOPED_TRACE(rinex211 ? "RINEX 2.11" : "RINEX 2.10");
        {
            SCOPED_TRACE("Obsforge");
            ExpectPresenceOfFullDecode(frames, rinex211, ObsforgeRinexPolicy());
        }
        {
            SCOPED_TRACE("Tessaview");
            ExpectPresenceOfFullDecode(frames, rinex211, TessaviewRinexPolicy());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Logs, ObsforgeEpochPresence,
    ::testing::Values(PresenceCase{"RealData", [] { return MeasFrames(FixtureLog()); }},
                      PresenceCase{"SixSystems", [] { return MeasFrames(SixSystemLog()); }},
                      PresenceCase{"RandomSignals", [] { return RandomFrames(3000); }}),
    [](const ::testing::TestParamInfo<PresenceCase>& info) { return std::string(info.param.what); });

TEST(ObsforgeEpochPresence, IsTheSameForMessagesOfTheSameShape) {
    for (const auto& [what, frames] : {std::pair{"real data", MeasFrames(FixtureLog())},
                                       std::pair{"six systems", MeasFrames(SixSystemLog())},
                                       std::pair{"random neighbours", RandomFramesAndNeighbours(500)}}) {
        ASSERT_FALSE(frames.empty()) << what;
        for (const bool rinex211 : {true, false}) {
            for (const bool allSignals : {true, false}) {
                SCOPED_TRACE(std::string(what) + (rinex211 ? ", RINEX 2.11" : ", RINEX 2.10") +
                             (allSignals ? ", signals" : ""));
                ExpectShapeTellsThePresence(frames, rinex211, ObsforgeRinexPolicy(), allSignals);
                ExpectShapeTellsThePresence(frames, rinex211, TessaviewRinexPolicy(), allSignals);
            }
        }
    }
}

// Random frames of every form, each followed by copies that differ in their values only (ranges,
// phases, Dopplers, C/N0, slip counters, time) and now and then by one cut short.
std::vector<std::string> RandomFramesAndValueChanges(int count) {
    std::mt19937 random(5311);
    std::vector<std::string> frames;
    for (int f = 0; f < count; ++f) {
        if (random() % 4 == 0) {
            std::vector<LegacyMeasRecord> records;
            for (int r = 1 + int(random() % 8); r > 0; --r) {
                records.push_back({uint8_t(random() % 8), uint8_t(random() % 16), uint8_t(random() % 140),
                                   uint8_t(random() % 12), 1, 40, 0, 2000000, 5});
            }
            for (int copy = 0; copy < 3; ++copy) {
                for (LegacyMeasRecord& record : records) {
                    record.cn0 = uint8_t(random());
                    record.slip = uint8_t(random());
                    record.range = random();
                    record.phase = int32_t(random());
                }
                frames.push_back(MeasTestFrame("[MEAS1B]", 0, LegacyMeasPayload(random(), records)));
            }
            continue;
        }
        const uint8_t form = RandomForm(random);
        std::vector<PackedSatellite> sats = RandomSatellites(random, form);
        for (int copy = 0; copy < 4; ++copy) {
            for (PackedSatellite& sat : sats) {
                sat.coarseRange = random() % 0x80000;
                sat.coarseDoppler = random() % 0x200;
                for (PackedSignal& signal : sat.signals) {
                    signal.word = uint16_t((signal.word & 0xFC00) | (random() & 0x3FF));
                    if (signal.fine != 0x8000) signal.fine = uint16_t(random() % 0x8000);
                    const uint32_t phase = signal.phaseDoppler >> 12;
                    const uint32_t doppler = signal.phaseDoppler & 0xFFF;
                    signal.phaseDoppler = PhaseDoppler(phase == 0x80000 ? phase : random() % 0x80000,
                                                       doppler == 0x800 ? doppler : random() % 0x800);
                }
            }
            std::string frame = PackedMeasFrame(kTestWeek, EpochMs(f * 4 + copy), form, sats);
            if (random() % 10 == 0) frame.resize(random() % frame.size());
            frames.push_back(frame);
        }
    }
    return frames;
}

// What a record says apart from its values.
std::string DescribeRecords(const CZephMEAS1B& meas) {
    std::string text = std::to_string(meas.GetWeek()) + " " + std::to_string(meas.GetTowMs()) + " form " +
                       std::to_string(meas.GetMeasForm()) + ":";
    for (int i = 0; i < meas.GetNumMeasBlocks(); ++i) {
        const MeasBlock& m = meas.GetMeasBlock(i);
        text += " " + std::to_string(m.GetConstType()) + "/" + std::to_string(m.GetPRN()) + "/" +
                std::to_string(m.GetMeasType()) + "/" + std::to_string(m.GetChannel()) + "/" +
                std::to_string(m.GetPrValid()) + std::to_string(m.GetCpValid()) + std::to_string(m.GetDpValid());
    }
    return text;
}

enum class Reuse { kSome, kNone, kEither };

template <typename Decoder>
void ExpectPresenceDecodeGivesTheRecordsOfDecode(const std::vector<std::string>& frames, Reuse reuse) {
    GlonassChannelTable glonassChannels;
    Decoder full(glonassChannels);
    Decoder scan(glonassChannels);
    scan.SetValuesWanted(false);
    size_t same = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        // An almanac moving a GLONASS slot's channel now and then.
        if (f % 97 == 96) glonassChannels.UpdateSlotChannel(int(1 + f % 24), int(f % 21) - 7);
        const char* data = frames[f].data();
        const int length = int(frames[f].size());
        const bool decoded = full.Decode(data, length);
        const CZephMEAS1B::PresenceDecode result = scan.DecodePresence(data, length);
        ASSERT_EQ(result != CZephMEAS1B::PresenceDecode::kFailed, decoded) << "frame " << f;
        if (!decoded) continue;
        if (result == CZephMEAS1B::PresenceDecode::kSameRecords) ++same;
        ASSERT_EQ(DescribeRecords(scan), DescribeRecords(full)) << "frame " << f;
    }
    if (reuse == Reuse::kSome) {
        EXPECT_GT(same, 0u) << "no frame took the records of the one before";
    } else if (reuse == Reuse::kNone) {
        EXPECT_EQ(same, 0u) << "a layout not keyed took the records of the frame before";
    }
}

TEST(ObsforgeEpochPresence, DecodingOnlyNewLayoutsGivesTheRecordsOfTheFullDecode) {
    for (const auto& [what, frames] : {std::pair{"real data", MeasFrames(FixtureLog())},
                                       std::pair{"six systems", MeasFrames(SixSystemLog())},
                                       std::pair{"random neighbours", RandomFramesAndNeighbours(300)},
                                       std::pair{"random values", RandomFramesAndValueChanges(600)}}) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(frames.empty());
        // The six systems' epochs alternate between forms; neighbours differ in their layouts, but
        // for a band or code drawn again the same.
        const bool repeats = std::string(what) == "real data" || std::string(what) == "random values";
        const Reuse keyed = repeats ? Reuse::kSome : Reuse::kEither;
        ExpectPresenceDecodeGivesTheRecordsOfDecode<CMultiSystemMEAS1B>(frames, keyed);
        ExpectPresenceDecodeGivesTheRecordsOfDecode<CZephMEAS1B>(frames, keyed);
        // Other layouts read the same bytes otherwise: every frame is decoded whole.
        ExpectPresenceDecodeGivesTheRecordsOfDecode<CZephMEAS2B>(frames, Reuse::kNone);
        ExpectPresenceDecodeGivesTheRecordsOfDecode<CZephMEAS3B>(frames, Reuse::kNone);
    }
}

// A signal's every member, "-" for a value missing.
std::string DescribeSignal(const SignalMeasurement& m) {
    const auto value = [](const std::optional<double>& v) {
        char text[32] = "-";
        if (v) std::snprintf(text, sizeof text, "%.17g", *v);
        return std::string(text);
    };
    return std::to_string(int(m.system)) + "/" + std::to_string(m.prn) + "/" + std::to_string(m.channel) +
           "/" + std::to_string(m.measurementType) + "/" + m.SignalCode() + "/" + value(m.pseudorangeM) +
           "/" + value(m.carrierPhaseCycles) + "/" + value(m.dopplerHz) + "/" + value(m.cn0DbHz) + "/" +
           std::to_string(m.slipCount) + std::to_string(m.halfCycleAdjusted) +
           std::to_string(m.phaseQualityLow);
}

// Each satellite of the view with the index of the signal behind each type and slot ("-": none).
std::vector<std::string> DescribeSources(const RinexEpochView& view,
                                         const ReceiverMeasurements& measurements) {
    const auto index = [&measurements](const SignalMeasurement* m) {
        return m == nullptr ? std::string("-") : std::to_string(m - measurements.bySignal.data());
    };
    std::vector<std::string> out;
    for (const auto& [key, sat] : view.satellites) {
        std::string text = SatelliteName(key) + ":";
        for (const SignalMeasurement* m : sat.byType) text += " " + index(m);
        text += " |";
        for (const SignalMeasurement* m : sat.bySlot) text += " " + index(m);
        out.push_back(text);
    }
    return out;
}

// The pass over a log reads each record and files it in one go: the signals are those
// MeasurementsFromMeas reads, and the view names the same ones as the view built from them,
// frame after frame with the storage of the frame before (records of unknown systems and types
// among the random ones).
TEST(ObsforgeEpochBuild, ReadsAndFilesEachRecordAsTheMeasurementsDo) {
    for (const auto& [what, frames] : {std::pair{"real data", MeasFrames(FixtureLog())},
                                       std::pair{"six systems", MeasFrames(SixSystemLog())},
                                       std::pair{"random values", RandomFramesAndValueChanges(300)}}) {
        ASSERT_FALSE(frames.empty()) << what;
        for (const bool rinex211 : {true, false}) {
            SCOPED_TRACE(std::string(what) + (rinex211 ? ", RINEX 2.11" : ", RINEX 2.10"));
            GlonassChannelTable glonassChannels;
            CMultiSystemMEAS1B meas(glonassChannels);
            ReceiverMeasurements measurements;
            RinexEpochView view;
            RinexEpochView expectedView;
            int built = 0;
            for (size_t f = 0; f < frames.size(); ++f) {
                if (!meas.Decode(frames[f].data(), int(frames[f].size()))) continue;
                BuildEpochFromMeas(meas, measurements, rinex211, view, ObsforgeRinexPolicy(), true);
                const ReceiverMeasurements expected = MeasurementsFromMeas(meas);
                ASSERT_EQ(measurements.bySignal.size(), expected.bySignal.size()) << "frame " << f;
                for (size_t i = 0; i < expected.bySignal.size(); ++i) {
                    ASSERT_EQ(DescribeSignal(measurements.bySignal[i]), DescribeSignal(expected.bySignal[i]))
                        << "frame " << f << ", signal " << i;
                }
                BuildEpochFromBlockMeasurements(measurements, rinex211, expectedView, ObsforgeRinexPolicy());
                ASSERT_EQ(DescribeSources(view, measurements), DescribeSources(expectedView, measurements))
                    << "frame " << f;
                EXPECT_EQ(view.hasObservations, expectedView.hasObservations) << "frame " << f;
                ++built;
            }
            EXPECT_GT(built, 0);
        }
    }
}

}  // namespace
