/*
 * Checks that the log WriteFixtureLog builds from the real RINEX observation and navigation pair
 * decodes back to the values in those files. Pair() parses both files once into a function-local
 * static. SetUp stops a test when that parse failed. Each test calls Generate, which writes a
 * fresh log into an anonymous temporary file and rewinds it. Measurement, ephemeris, almanac and
 * position frames are then read back with the message classes and compared with the parsed files,
 * each within its field's resolution. One test walks the raw frames for order and counts, and
 * others vary the repeat, interval and satellite-limit options and check error reporting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "logtools/rinex/LogFrameReader.h"
#include "logtools/rinex/RinexObsWriter.h"
#include "message/ByteCodec.h"
#include "message/CQZTConversionUtils.h"
#include "message/CZephALM1B.h"
#include "message/CZephEPHEM1B.h"
#include "message/CZephMEAS1B.h"
#include "message/CZephPVT1B.h"
#include "platform/UniqueFile.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RinexTextReader.h"

namespace {

// Milliseconds in one GPS week (7 × 86400 × 1000); it turns a week and a time of week into one
// count that compares across week boundaries.
constexpr int64_t kWeekMs = 604800000;
// Slack for the arithmetic of the checks themselves.
constexpr double kEps = 1e-9;


// Absolute frame time in milliseconds from week 0; the week is widened to 64 bits before the
// multiply so the product cannot overflow int.
int64_t FrameMs(const CZephMessageBase& m) { return int64_t(m.GetWeek()) * kWeekMs + m.GetTowMs(); }
int64_t EpochMs(const RinexTextEpoch& e) {
    // Seconds are rounded to whole milliseconds, so 30.0000001 s gives 30000 and compares exactly
    // with a frame's integer time.
    return int64_t(e.week) * kWeekMs + std::llround(e.seconds * 1000.0);
}

// One decoded measurement frame, holding its absolute time and a copy of every block, so epochs
// outlive the reader object that produced them.
struct DecodedEpoch {
    int64_t ms = 0;
    std::vector<MeasBlock> blocks;

    // Linear search that returns the first block with this PRN and measurement type, or null when
    // the satellite or signal is absent; the pointer is valid only while blocks is unchanged.
    const MeasBlock* Find(int prn, int type) const {
        for (const MeasBlock& b : blocks) {
            if (b.GetPRN() == prn && b.GetMeasType() == type) return &b;
        }
        return nullptr;
    }
    // Distinct PRNs, so a satellite with several signals counts once, as it does in the file's
    // satellite list.
    std::set<int> Satellites() const {
        std::set<int> prns;
        for (const MeasBlock& b : blocks) prns.insert(b.GetPRN());
        return prns;
    }
};

// The real pair, read once.
struct RealPair {
    RinexTextObsFile obs;
    RinexTextNavFile nav;
    // False when either read failed; error then holds the reader's message for SetUp to print.
    bool ok = false;
    std::string error;
};

const RealPair& Pair() {
    // Built on first use and shared by all tests, so the files are parsed once per run; && skips
    // the navigation read when the observation read fails, which keeps that error.
    static const RealPair pair = [] {
        RealPair p;
        p.ok = ReadRinexObsFile(FixtureObservationPath(), p.obs, &p.error) &&
               ReadRinexNavFile(FixtureNavigationPath(), p.nav, &p.error);
        return p;
    }();
    return pair;
}

class RinexFixtureLogTest : public ::testing::Test {
  protected:
    // An ASSERT in SetUp ends the test before its body, so no test works on empty data.
    void SetUp() override { ASSERT_TRUE(Pair().ok) << Pair().error; }

    // On a failed tmpfile this records a failure and returns the null handle; otherwise it returns
    // the written log rewound to its start.
    static UniqueFile Generate(const FixtureLogOptions& options) {
        UniqueFile log(std::tmpfile());
        std::string error;
        EXPECT_TRUE(log != nullptr);
        if (log == nullptr) return log;
        EXPECT_TRUE(
            WriteFixtureLog(FixtureObservationPath(), FixtureNavigationPath(), log.get(), options, &error))
            << error;
        std::rewind(log.get());
        return log;
    }

    // Rewinds, then decodes measurement frames until the end-of-file code; a bad frame fails
    // through EXPECT but the loop goes on, so every bad frame is reported.
    static std::vector<DecodedEpoch> ReadEpochs(FILE* log) {
        std::rewind(log);
        std::vector<DecodedEpoch> epochs;
        GlonassChannelTable channels;
        CZephMEAS1B meas(channels);
        for (int result = meas.ReadFromFile(log, -1); result != kReadFrameEndOfFile;
             result = meas.ReadFromFile(log, -1)) {
            EXPECT_EQ(result, 0) << "a measurement frame did not decode";
            EXPECT_EQ(meas.GetMeasForm(), 2);
            DecodedEpoch e;
            e.ms = FrameMs(meas);
            for (int i = 0; i < meas.GetNumMeasBlocks(); ++i) e.blocks.push_back(meas.GetMeasBlock(i));
            epochs.push_back(e);
        }
        return epochs;
    }

    // Finds the type's column in the header order and returns the value only when the column
    // exists and the field is present; null covers both a missing type and a blank field.
    static const RinexTextValue* Value(const RinexTextSatellite& s, const char* type) {
        const int index = Pair().obs.TypeIndex(type);
        return index >= 0 && s.values[size_t(index)].present ? &s.values[size_t(index)] : nullptr;
    }

    // Point into the static from Pair, so they stay valid for the whole run.
    const RinexTextObsFile* obs_ = &Pair().obs;
    const RinexTextNavFile* nav_ = &Pair().nav;
};

// Whole-cycle offset and slip counter of one satellite's phase on one frequency, followed epoch by epoch.
struct ArcTrack {
    // False at the start and after a loss of lock, so the next phase opens a new arc whose offset
    // is not compared with the old one.
    bool seen = false;
    // Expected 4-bit slip counter, wrapping from 15 to 0.
    int slipCount = 0;
    // Last whole-cycle difference between the file's phase and the decoded phase in this arc.
    double offset = 0.0;
};

// Walks decoded and file epochs in step, checking time, satellite count and, for the C1/L1 and
// P2/L2 pairs, range, slip counter, C/N0, Doppler validity and phase modulo whole cycles.
TEST_F(RinexFixtureLogTest, EveryEpochComesBackWithTheFilesValuesWithinTheFormsResolution) {
    UniqueFile log = Generate({});
    const std::vector<DecodedEpoch> epochs = ReadEpochs(log.get());
    ASSERT_EQ(epochs.size(), obs_->epochs.size());

    // Keyed by PRN and frequency index (0 for L1, 1 for L2), so each phase arc is followed on its
    // own.
    std::map<std::pair<int, int>, ArcTrack> arcs;
    int phasesChecked = 0;
    for (size_t k = 0; k < epochs.size(); ++k) {
        const RinexTextEpoch& expected = obs_->epochs[k];
        const DecodedEpoch& decoded = epochs[k];
        SCOPED_TRACE("epoch " + std::to_string(k));
        EXPECT_EQ(decoded.ms, EpochMs(expected));
        EXPECT_EQ(decoded.Satellites().size(), expected.satellites.size());

        for (const RinexTextSatellite& s : expected.satellites) {
            SCOPED_TRACE("G" + std::to_string(s.number));
            struct Signal {
                const char *code, *phase;
                int type, frequency;
            };
            // Each entry links a code column and a phase column with the measurement type looked
            // up in the frame and the frequency index of its arc.
            for (const Signal& signal : {Signal{"C1", "L1", 0, 0}, Signal{"P2", "L2", 2, 1}}) {
                const RinexTextValue* range = Value(s, signal.code);
                const RinexTextValue* phase = Value(s, signal.phase);
                const MeasBlock* block = decoded.Find(s.number, signal.type);
                ArcTrack& arc = arcs[{s.number, signal.frequency}];
                // Loss-of-lock bit 0 marks a slip: the expected counter steps modulo 16 (15
                // becomes 0), and the arc restarts before this epoch's phase is checked.
                if (phase != nullptr && (phase->lossOfLock & 1) != 0) {
                    arc.slipCount = (arc.slipCount + 1) & 0x0F;
                    arc.seen = false;
                }
                // A block must exist exactly when the file has the code value; on a mismatch the
                // ASSERT ends the test, since the later checks dereference both.
                ASSERT_EQ(block != nullptr, range != nullptr) << signal.code;
                if (block == nullptr) continue;
                EXPECT_NE(block->GetPrValid(), 0);
                // Ranges are quantised, so the decoded range may be off by half a resolution step,
                // plus kEps.
                EXPECT_NEAR(block->GetPseudorange(), range->value, kFixtureRangeResolution / 2 + kEps);
                EXPECT_EQ(block->GetSlipCount(), arc.slipCount)
                    << "slips follow the file's loss-of-lock bit 0";
                EXPECT_FLOAT_EQ(block->GetCN0(), float(kFixtureDefaultCn0));
                EXPECT_EQ(block->GetDpValid(), 0) << "the file has no Doppler";
                ASSERT_EQ(block->GetCpValid() != 0, phase != nullptr) << signal.phase;
                if (phase == nullptr) continue;
                // Log and file phases may differ by whole cycles, so only the residual is checked:
                // a difference of 12.0004 gives offset 12 and a residual of 0.0004 cycles.
                const double difference = phase->value - block->GetCarrierPhase();
                const double offset = std::nearbyint(difference);
                EXPECT_NEAR(difference, offset, kFixturePhaseResolution / 2 + 1e-6) << signal.phase;
                // A changed offset with no loss-of-lock bit would be an unreported slip.
                if (arc.seen) {
                    EXPECT_EQ(offset, arc.offset) << "the whole-cycle offset holds within an arc";
                }
                arc.seen = true;
                arc.offset = offset;
                ++phasesChecked;
            }
        }
    }
    // The file has values on both frequencies for nearly every satellite and epoch.
    EXPECT_GT(phasesChecked, int(obs_->epochs.size()) * 2 * 7);
}

// Tolerance for a quantised field is half its LSB plus a tiny fraction of it: an LSB of 2^-31
// gives 2^-32 + 1e-9·2^-31.
double HalfLsb(double lsb) { return lsb / 2 + kEps * lsb; }

// Matches ephemeris frames one to one with the navigation records sorted by transmission time,
// comparing integer fields exactly and scaled terms within half their LSB.
TEST_F(RinexFixtureLogTest, EphemerisFramesDecodeToTheNavigationFilesValues) {
    UniqueFile log = Generate({});
    std::vector<const RinexTextNavRecord*> records;
    for (const RinexTextNavRecord& r : nav_->records) records.push_back(&r);
    // Seconds from week 0, counting the transmission time from the record's own week as RINEX
    // does.
    auto sentAt = [](const RinexTextNavRecord* r) { return r->week * 604800.0 + r->transmissionTime; };
    // stable_sort keeps records with equal transmission times in file order, so frame n is
    // compared with records[n].
    std::stable_sort(
        records.begin(), records.end(),
        [&](const RinexTextNavRecord* a, const RinexTextNavRecord* b) { return sentAt(a) < sentAt(b); });

    // One scaled term, given as a getter, the record field it must match, and that field's LSB.
    struct Term {
        const char* name;
        double (CZephEPHEM1B::*get)() const;
        double RinexTextNavRecord::*value;
        double lsb;
    };
    // Angle LSBs in radians are π times a power of two.
    const double sc31 = std::numbers::pi * std::ldexp(1.0, -31);
    const double sc43 = std::numbers::pi * std::ldexp(1.0, -43);
    // toc and toe step by 16 s; the other LSBs are powers of two.
    const Term terms[] = {
        {"af0", &CZephEPHEM1B::GetAF0, &RinexTextNavRecord::af0, std::ldexp(1.0, -31)},
        {"af1", &CZephEPHEM1B::GetAF1, &RinexTextNavRecord::af1, std::ldexp(1.0, -43)},
        {"af2", &CZephEPHEM1B::GetAF2, &RinexTextNavRecord::af2, std::ldexp(1.0, -55)},
        {"toc", &CZephEPHEM1B::GetTOC, &RinexTextNavRecord::tocSeconds, 16},
        {"TGD", &CZephEPHEM1B::GetTGD, &RinexTextNavRecord::tgd, std::ldexp(1.0, -31)},
        {"Crs", &CZephEPHEM1B::GetCRS, &RinexTextNavRecord::crs, std::ldexp(1.0, -5)},
        {"delta n", &CZephEPHEM1B::GetDeltaN, &RinexTextNavRecord::deltaN, sc43},
        {"M0", &CZephEPHEM1B::GetM0, &RinexTextNavRecord::m0, sc31},
        {"Cuc", &CZephEPHEM1B::GetCUC, &RinexTextNavRecord::cuc, std::ldexp(1.0, -29)},
        {"e", &CZephEPHEM1B::GetE, &RinexTextNavRecord::e, std::ldexp(1.0, -33)},
        {"Cus", &CZephEPHEM1B::GetCUS, &RinexTextNavRecord::cus, std::ldexp(1.0, -29)},
        {"sqrtA", &CZephEPHEM1B::GetSQRTA, &RinexTextNavRecord::sqrtA, std::ldexp(1.0, -19)},
        {"toe", &CZephEPHEM1B::GetTOE, &RinexTextNavRecord::toe, 16},
        {"Cic", &CZephEPHEM1B::GetCIC, &RinexTextNavRecord::cic, std::ldexp(1.0, -29)},
        {"Omega0", &CZephEPHEM1B::GetOmega0, &RinexTextNavRecord::omega0, sc31},
        {"Cis", &CZephEPHEM1B::GetCIS, &RinexTextNavRecord::cis, std::ldexp(1.0, -29)},
        {"i0", &CZephEPHEM1B::GetI0, &RinexTextNavRecord::i0, sc31},
        {"Crc", &CZephEPHEM1B::GetCRC, &RinexTextNavRecord::crc, std::ldexp(1.0, -5)},
        {"omega", &CZephEPHEM1B::GetArgPerigee, &RinexTextNavRecord::omega, sc31},
        {"OmegaDot", &CZephEPHEM1B::GetOmegaDotE, &RinexTextNavRecord::omegaDot, sc43},
        {"IDOT", &CZephEPHEM1B::GetIDOT, &RinexTextNavRecord::idot, sc43},
    };

    CZephEPHEM1B eph;
    size_t n = 0;
    // n is incremented in the loop step, after each frame's checks, so at exit it equals the
    // number of frames read.
    for (int result = eph.ReadFromFile(log.get(), -1); result != kReadFrameEndOfFile;
         result = eph.ReadFromFile(log.get(), -1), ++n) {
        ASSERT_EQ(result, 0);
        // Stops the test before records[n] would read past the sorted list.
        ASSERT_LT(n, records.size());
        const RinexTextNavRecord& r = *records[n];
        SCOPED_TRACE("record " + std::to_string(n) + " PRN " + std::to_string(r.prn));
        EXPECT_EQ(eph.GetEphemerisType(), CZephEPHEM1B::kTypeGps);
        EXPECT_EQ(eph.GetSVID(), r.prn);
        // Sent at the transmission time, which RINEX counts from the record's week: a record
        // for a toe early on Sunday may have been sent in the week before.
        const int64_t sent = int64_t(r.week) * kWeekMs + std::llround(r.transmissionTime * 1000.0);
        EXPECT_EQ(FrameMs(eph), sent);
        // Time of week must stay below one week even when the frame was sent in the previous week.
        EXPECT_LT(eph.GetTowMs(), uint32_t(kWeekMs));
        EXPECT_EQ(eph.GetTxWeek(), sent / kWeekMs) << "subframe 1 carries the week of transmission";
        EXPECT_EQ(eph.GetIODE(), r.iode);
        EXPECT_EQ(eph.GetIODC(), r.iodc);
        EXPECT_EQ(eph.GetHealth(), r.svHealth);
        EXPECT_EQ(eph.GetL2Code(), r.codesOnL2);
        EXPECT_EQ(eph.GetL2PCode(), r.l2PDataFlag);
        EXPECT_EQ(eph.GetURA(), 0) << "the file's accuracies of 0 and 1 m are index 0";
        // Calls each getter through its member pointer and compares the result with the record
        // field within half an LSB.
        for (const Term& t : terms) EXPECT_NEAR((eph.*t.get)(), r.*t.value, HalfLsb(t.lsb)) << t.name;
    }
    // Every record must have produced exactly one frame.
    EXPECT_EQ(n, records.size());
}

// Reads the first almanac frame and checks leap seconds, the eight ionosphere coefficients and the
// UTC terms within half their LSBs.
TEST_F(RinexFixtureLogTest, AlmanacCarriesIonosphereUtcAndLeapSeconds) {
    UniqueFile log = Generate({});
    GlonassChannelTable channels;
    CZephALM1B alm(channels);
    ASSERT_EQ(alm.ReadFromFile(log.get(), -1), 0);
    EXPECT_EQ(alm.GetAlmanacType(), CZephALM1B::kTypeGps);
    // Checked both against a fixed value and against the file, so a wrong file cannot agree with a
    // wrong frame by chance.
    EXPECT_EQ(alm.GetUTCLeapTimeDelta(), 13);
    EXPECT_EQ(alm.GetUTCLeapTimeDelta(), nav_->leapSeconds);

    const double alpha[4] = {alm.GetIonoAlpha0(), alm.GetIonoAlpha1(), alm.GetIonoAlpha2(),
                             alm.GetIonoAlpha3()};
    const double beta[4] = {alm.GetIonoBeta0(), alm.GetIonoBeta1(), alm.GetIonoBeta2(), alm.GetIonoBeta3()};
    // Each alpha and beta coefficient has its own power-of-two LSB.
    const int alphaExponent[4] = {-30, -27, -24, -24};
    const int betaExponent[4] = {11, 14, 16, 16};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(alpha[i], nav_->alpha[i], HalfLsb(std::ldexp(1.0, alphaExponent[i]))) << "alpha" << i;
        EXPECT_NEAR(beta[i], nav_->beta[i], HalfLsb(std::ldexp(1.0, betaExponent[i]))) << "beta" << i;
    }
    EXPECT_NEAR(alm.GetUTCA0(), nav_->utcA0, HalfLsb(std::ldexp(1.0, -30)));
    EXPECT_NEAR(alm.GetUTCA1(), nav_->utcA1, HalfLsb(std::ldexp(1.0, -50)));
    EXPECT_EQ(alm.GetUTCRefTime(), nav_->utcRefTime);
    // The file's week 1061 is the broadcast 8-bit week 37 read in the wrong era; against the
    // almanac week 1316 it is the week after.
    EXPECT_EQ(alm.GetUTCRefWeek() & 0xFF, nav_->utcRefWeek & 0xFF);
    EXPECT_EQ(alm.GetUTCRefWeek(), 1317);
}

// Converts the decoded position back to ECEF and requires it within 1 mm of the file's approximate
// position; the satellite count must equal the first epoch's.
TEST_F(RinexFixtureLogTest, PositionIsTheApproximatePositionOfTheFile) {
    UniqueFile log = Generate({});
    CZephPVT1B pvt;
    ASSERT_EQ(pvt.ReadFromFile(log.get(), -1), 0);
    EXPECT_TRUE(pvt.IsNavValid());
    Vector3 xyz{};
    // Latitude and longitude are converted from degrees to radians before the conversion.
    CQZTConversionUtils().GeodeticToECEF(pvt.GetLatitude() * std::numbers::pi / 180, pvt.GetLongitude() * std::numbers::pi / 180,
                                         pvt.GetHeight(), &xyz);
    EXPECT_NEAR(xyz.x, obs_->approxX, 1e-3);
    EXPECT_NEAR(xyz.y, obs_->approxY, 1e-3);
    EXPECT_NEAR(xyz.z, obs_->approxZ, 1e-3);
    EXPECT_EQ(pvt.GetGPSNumUsedPos(), obs_->epochs[0].satellites.size());
}

// Reads raw frames, names each by its bracketed tag, reads week and time of week from the header
// after the tag and requires time never to go back.
TEST_F(RinexFixtureLogTest, TheConversionReaderSeesEveryFrameInTimeOrder) {
    UniqueFile log = Generate({});
    std::vector<char> buffer(kLogFrameBufferSize);
    std::map<std::string, int> counts;
    int64_t previous = 0;
    int length = 0;
    while ((length = ReadLogFrame(log.get(), buffer.data(), kLogFrameBufferSize)) > 0) {
        const std::string frame(buffer.data(), size_t(length));
        // Takes the text up to and including the first ']', such as "[MEAS1B]".
        const std::string name = frame.substr(0, frame.find(']') + 1);
        ++counts[name];
        // The header after the name holds a 16-bit length, a 16-bit week and a 32-bit time of week
        // in ms.
        ByteCursor header(frame.data() + name.size(), frame.size() - name.size());
        header.U16();  // length
        const int64_t week = header.U16();
        const int64_t ms = week * kWeekMs + header.U32();
        ASSERT_TRUE(header.Ok());
        // Equal times are allowed, since several frames can share one moment.
        EXPECT_GE(ms, previous) << name << " out of time order";
        previous = ms;
    }
    // The loop must end on 0, not on a negative error code.
    EXPECT_EQ(length, 0);
    EXPECT_EQ(counts["[PVT1B]"], 1);
    EXPECT_EQ(counts["[ALM1B]"], 1);
    EXPECT_EQ(counts["[EPHEM1B]"], int(nav_->records.size()));
    EXPECT_EQ(counts["[MEAS1B]"], int(obs_->epochs.size()));
    EXPECT_EQ(counts.size(), 4u) << "the reply lines are skipped as ASCII";
}

// Repeating to 300 s at 1 s with 10 satellites: epoch k reuses file epoch k mod n at first + k s,
// the file's satellites keep their ranges, and copies fill the highest free PRNs.
TEST_F(RinexFixtureLogTest, RepeatCyclesTheEpochsWithAdvancingTimeAndFillsUpSatellites) {
    const int seconds = 300;
    UniqueFile log = Generate({.repeatToSeconds = seconds, .intervalSeconds = 1, .maxSatellites = 10});
    const std::vector<DecodedEpoch> epochs = ReadEpochs(log.get());
    ASSERT_EQ(epochs.size(), size_t(seconds));
    const size_t n = obs_->epochs.size();
    const int64_t first = EpochMs(obs_->epochs[0]);
    for (size_t k = 0; k < epochs.size(); ++k) {
        SCOPED_TRACE("epoch " + std::to_string(k));
        const DecodedEpoch& decoded = epochs[k];
        const RinexTextEpoch& source = obs_->epochs[k % n];
        // Time advances by the interval alone, so k = 5 is first + 5000 ms even after the source
        // epochs start over.
        EXPECT_EQ(decoded.ms, first + int64_t(k) * 1000);
        const std::set<int> prns = decoded.Satellites();
        ASSERT_EQ(prns.size(), 10u);
        // The file's own satellites keep their values; the rest are copies of them in turn.
        std::vector<const RinexTextSatellite*> sources;
        for (const RinexTextSatellite& s : source.satellites) sources.push_back(&s);
        std::set<int> own;
        for (const RinexTextSatellite* s : sources) own.insert(s->number);
        size_t copy = 0;
        for (int prn : prns) {
            const RinexTextSatellite* s = nullptr;
            if (own.count(prn) != 0) {
                // own holds only PRNs taken from sources, so find_if always finds a match here.
                s = *std::find_if(sources.begin(), sources.end(), [&](auto* x) { return x->number == prn; });
            }
            EXPECT_LE(prn, 32);
            if (s == nullptr) continue;
            const MeasBlock* c1 = decoded.Find(prn, kMeasGpsL1CA);
            ASSERT_NE(c1, nullptr);
            EXPECT_NEAR(c1->GetPseudorange(), Value(*s, "C1")->value, kFixtureRangeResolution / 2 + kEps);
        }
        // Walks PRNs down from 32, skipping own ones, until every extra slot is checked; copy
        // picks source satellites in turn, so with 7 own and 10 slots the first three free PRNs
        // copy sources 0, 1 and 2.
        for (int prn = 32; prn > 0 && copy < prns.size() - own.size(); --prn) {
            if (own.count(prn) != 0) continue;
            ASSERT_EQ(prns.count(prn), 1u) << "copies take the highest free PRNs";
            const RinexTextSatellite& s = *sources[copy++ % sources.size()];
            EXPECT_NEAR(decoded.Find(prn, kMeasGpsL1CA)->GetPseudorange(), Value(s, "C1")->value,
                        kFixtureRangeResolution / 2 + kEps);
        }
    }
    // Starting over is a discontinuity of every phase: the slip counters step.
    for (int prn : {7, 11, 19}) {
        // Epoch n is the first repeat: its counter must differ from epoch n-1's and then hold at
        // n+1.
        EXPECT_NE(epochs[n].Find(prn, kMeasGpsL1CA)->GetSlipCount(),
                  epochs[n - 1].Find(prn, kMeasGpsL1CA)->GetSlipCount())
            << "G" << prn;
        EXPECT_EQ(epochs[n + 1].Find(prn, kMeasGpsL1CA)->GetSlipCount(),
                  epochs[n].Find(prn, kMeasGpsL1CA)->GetSlipCount())
            << "G" << prn;
    }
}

// Without repeat the epoch count is unchanged, times are respaced 60 s apart from the first epoch,
// and each epoch keeps only the file's first four listed satellites.
TEST_F(RinexFixtureLogTest, IntervalAndSatelliteLimitWithoutRepeat) {
    UniqueFile log = Generate({.intervalSeconds = 60, .maxSatellites = 4});
    const std::vector<DecodedEpoch> epochs = ReadEpochs(log.get());
    ASSERT_EQ(epochs.size(), obs_->epochs.size());
    for (size_t k = 0; k < epochs.size(); ++k) {
        EXPECT_EQ(epochs[k].ms, EpochMs(obs_->epochs[0]) + int64_t(k) * 60000);
        std::set<int> firstFour;
        for (size_t i = 0; i < 4; ++i) firstFour.insert(obs_->epochs[k].satellites[i].number);
        EXPECT_EQ(epochs[k].Satellites(), firstFour);
    }
}

// Each strength digit from 1 to 9 gives a C/N0 that the conversion table maps back to that digit;
// digit 0 gives the default C/N0.
TEST_F(RinexFixtureLogTest, StrengthDigitsMapBackThroughTheConversionsTable) {
    for (int digit = 1; digit <= 9; ++digit) {
        EXPECT_EQ(CnoToStrengthIndex(float(FixtureCn0ForStrength(digit))), digit);
    }
    EXPECT_EQ(FixtureCn0ForStrength(0), kFixtureDefaultCn0);
}

// Three failures: an unreadable observation path named in the error, a null output stream, and a
// navigation file passed as the observation file.
TEST_F(RinexFixtureLogTest, UnreadableInputAndMissingStreamAreReported) {
    std::string error;
    UniqueFile log(std::tmpfile());
    EXPECT_FALSE(WriteFixtureLog("/nonexistent/a.05o", FixtureNavigationPath(), log.get(), {}, &error));
    EXPECT_NE(error.find("/nonexistent/a.05o"), std::string::npos);
    // Cleared so the next check sees only the new message.
    error.clear();
    EXPECT_FALSE(WriteFixtureLog(FixtureObservationPath(), FixtureNavigationPath(), nullptr, {}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(WriteFixtureLog(FixtureNavigationPath(), FixtureNavigationPath(), log.get(), {}, &error));
    EXPECT_NE(error.find("not a RINEX observation file"), std::string::npos);
}

}  // namespace
