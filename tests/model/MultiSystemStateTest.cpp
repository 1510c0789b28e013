// The receiver state holds every system the receiver sends: its "[MEAS1B]" and "[EPHEM1B]" frames,
// through the model, give the measurements and ephemerides of Galileo, BeiDou and QZSS beside GPS,
// GLONASS and SBAS, each checked; the views' decoded frame keeps GPS, GLONASS and SBAS only.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/CZephEPHEM1B.h"
#include "message/CZephMEAS1B.h"
#include "model/ReceiverModel.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/GpsSubframeEncoder.h"
#include "tests/support/PackedMeasPayload.h"

namespace {

namespace Change = ReceiverStateChange;

// Header time of every frame here, 345600 s into the week; the state's epoch and frame times must
// carry it, and the ephemeris transmission time is this value in seconds.
constexpr uint32_t kTowMs = 345600000;

class MultiSystemStateTest : public ::testing::Test {
  protected:
    // Sends one frame through the model and returns the change mask the observer got for it. The
    // name is cut from the frame up to its first ']', e.g. "[MEAS1B]". changes_ is reset first, so
    // a packet the model tells no observer of returns kNone.
    ReceiverStateMask Take(const std::string& frame) {
        const std::string name = frame.substr(0, frame.find(']') + 1);
        changes_ = Change::kNone;
        model_.Take(name, 1, 0, frame.data(), int(frame.size()));
        return changes_;
    }

    // What the state's observers were told of the last packet.
    class Changes final : public ReceiverStateObserver {
      public:
        // Writes into the fixture's own changes_, bound by reference.
        explicit Changes(ReceiverStateMask& changes) : changes_(changes) {}
        void OnReceiverState(const ReceiverState&, ReceiverStateMask changes,
                             const ReceiverUpdate&) override {
            changes_ = changes;
        }

      private:
        ReceiverStateMask& changes_;
    };

    // Registered for each test and removed in TearDown, while the model still exists.
    void SetUp() override { model_.AddStateObserver(observer_); }
    void TearDown() override { model_.RemoveStateObserver(observer_); }

    // Members are built in declaration order: the channel table before the model that takes it,
    // and changes_ before the observer bound to it.
    GlonassChannelTable glonass_;
    ReceiverModel model_{glonass_};
    ReceiverStateMask changes_ = Change::kNone;
    Changes observer_{changes_};
};

// Each satellite byte decides the system and number: 42 gives GLONASS 5, 70 Galileo 9, 150 BeiDou
// 12 and 194 QZSS 2, while 5 and 130 keep their numbers. Band and code give the signal code. Only
// the GPS, GLONASS and SBAS rows appear in the views' frame.
TEST_F(MultiSystemStateTest, MeasurementsOfEverySystemReachTheStateAndTheViewsKeepTheirs) {
    const struct {
        uint8_t satelliteByte;
        unsigned band, code;
        GnssSystem system;
        int prn;
        const char* signalCode;
        bool shownByTheViews;
    } kCases[] = {
        {5, 0, 0, GnssSystem::kGps, 5, "1C", true},        {42, 1, 0, GnssSystem::kGlonass, 5, "2C", true},
        {130, 0, 0, GnssSystem::kSbas, 130, "1C", true},   {70, 0, 0, GnssSystem::kGalileo, 9, "1C", false},
        {70, 2, 0, GnssSystem::kGalileo, 9, "7Q", false},  {150, 0, 0, GnssSystem::kBeidou, 12, "2I", false},
        {150, 2, 0, GnssSystem::kBeidou, 12, "6I", false}, {194, 0, 0, GnssSystem::kQzss, 2, "1C", false},
        {194, 2, 0, GnssSystem::kQzss, 2, "5Q", false},
    };
    std::vector<PackedSatellite> satellites;
    // One satellite per case, each with one signal of C/N0 41.
    for (const auto& c : kCases)
        satellites.push_back(OneSignal(c.satelliteByte, ExtWord(c.band, c.code, 41)));
    // The whole mask is compared: a measurement frame sets only measurements and frame time.
    EXPECT_EQ(Take(MeasTestFrame("[MEAS1B]", 2, PackedPayload(satellites))),
              Change::kMeasurements | Change::kFrameTime);

    const ReceiverMeasurements& state = model_.State().measurements;
    // One signal per case, in the order sent, so the case index finds its signal.
    ASSERT_EQ(state.bySignal.size(), std::size(kCases));
    ASSERT_TRUE(state.epoch);
    EXPECT_EQ(state.epoch->millisecondsOfWeek, int32_t(kTowMs));
    size_t shown = 0;
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const auto& c = kCases[i];
        const SignalMeasurement& signal = state.bySignal[i];
        SCOPED_TRACE(c.signalCode + std::to_string(c.satelliteByte));
        EXPECT_EQ(signal.system, c.system);
        EXPECT_EQ(signal.prn, c.prn);
        EXPECT_EQ(signal.SignalCode(), c.signalCode);
        EXPECT_DOUBLE_EQ(signal.pseudorangeM.value(), 1e7);
        EXPECT_DOUBLE_EQ(signal.cn0DbHz.value(), 41);
        shown += c.shownByTheViews ? 1 : 0;
    }

    // The model's latest MEAS1B holds the views' decoded message, which must carry exactly as many
    // blocks as there are cases shown by the views, each of GPS, GLONASS or SBAS.
    const ReceiverUpdate* held = model_.Latest(MessageId::kMeas1b);
    ASSERT_NE(held, nullptr);
    const auto* views = held->As<CZephMEAS1B>();
    ASSERT_NE(views, nullptr);
    ASSERT_EQ(views->GetNumMeasBlocks(), shown);
    for (int i = 0; i < views->GetNumMeasBlocks(); ++i) {
        const uint8_t system = views->GetMeasBlock(i).GetConstType();
        EXPECT_TRUE(system == kMeasConstGps || system == kMeasConstGlonass || system == kMeasConstSbas) << i;
    }
}

// With no range, the carrier phase is left missing too, even though the phase-Doppler word is set;
// only the Doppler is kept.
TEST_F(MultiSystemStateTest, APhaseWithoutItsRangeStaysMissing) {
    PackedSatellite galileo = OneSignal(70, ExtWord(0, 0));
    galileo.signals[0].fine = 0x8000;  // no range
    galileo.signals[0].phaseDoppler = PhaseDoppler(256, 0);
    Take(MeasTestFrame("[MEAS1B]", 2, PackedPayload({galileo})));
    ASSERT_EQ(model_.State().measurements.bySignal.size(), 1u);
    const SignalMeasurement& signal = model_.State().measurements.bySignal[0];
    EXPECT_FALSE(signal.pseudorangeM);
    EXPECT_FALSE(signal.carrierPhaseCycles);
    EXPECT_TRUE(signal.dopplerHz);
}

// Copies the fixed broadcast values with the given week and toe, setting toc equal to toe.
GpsEphemerisValues Broadcast(int week, double toe) {
    GpsEphemerisValues values = kBroadcastPrn1Of20050402;
    values.week = week;
    values.toe = toe;
    values.toc = toe;
    return values;
}

// Builds a GLONASS EPHEM1B body: type and slot bytes, then twelve 32-bit words, all zero except
// the fourth, which carries the 7-bit tb field masked into bits 17 to 23.
std::string GlonassEphemeris(uint8_t slot, uint32_t tbField) {
    PayloadBuilder payload;
    payload.U8(CZephEPHEM1B::kTypeGlonass).U8(slot);
    // Strings 1-4 of three words each; tb (15-minute steps) is bits 17-23 of string 2's first.
    for (int i = 0; i < 12; ++i) payload.U32(i == 3 ? (tbField & 0x7F) << 17 : 0);
    return BuildFrame("[EPHEM1B]", {2250, kTowMs, 1, 0}, payload.Build());
}

TEST_F(MultiSystemStateTest, EphemeridesOfGpsQzssAndGlonassAreKeptBySatellite) {
    const GpsEphemerisValues values = Broadcast(2250, 352800);
    // The GPS result is masked to the ephemerides bit, so any other bits it sets are not checked;
    // the QZSS result is compared whole.
    EXPECT_EQ(Take(GpsLayoutEphemerisFrame(CZephEPHEM1B::kTypeGps, 3, values, kTowMs)) & Change::kEphemerides,
              Change::kEphemerides);
    EXPECT_EQ(Take(GpsLayoutEphemerisFrame(CZephEPHEM1B::kTypeQzss, 194, values, kTowMs)),
              Change::kEphemerides)
        << "the views' decoder refuses QZSS; the state takes it";
    EXPECT_EQ(Take(GlonassEphemeris(5, 10)) & Change::kEphemerides, Change::kEphemerides);

    const ReceiverEphemerides& store = model_.State().ephemerides;
    ASSERT_EQ(store.gps.size(), 1u);
    ASSERT_EQ(store.qzss.size(), 1u);
    ASSERT_EQ(store.glonass.size(), 1u);
    // GPS PRN 3 and QZSS 194 come from the same values, so both entries must match them; the
    // transmission time is the header time in seconds, 345600.
    for (const GpsLayoutEphemeris* entry : {&store.gps.at(3), &store.qzss.at(194)}) {
        EXPECT_EQ(entry->orbit.week, 2250);
        EXPECT_DOUBLE_EQ(entry->orbit.toe, 352800);
        EXPECT_NEAR(entry->orbit.sqrtA, values.sqrtA, 0x1p-19);
        EXPECT_NEAR(entry->orbit.e, values.e, 0x1p-33);
        EXPECT_DOUBLE_EQ(entry->orbit.transmissionTime, kTowMs / 1000.0);
        EXPECT_EQ(entry->frameTime.millisecondsOfWeek, int32_t(kTowMs));
    }
    // tb counts 15-minute steps: a field of 10 gives 10 × 900 = 9000 s.
    EXPECT_EQ(store.glonass.at(5).tb, 10 * 900);
}

TEST_F(MultiSystemStateTest, EphemeridesTheStateCannotUseLeaveItAsItWas) {
    // The GPS entry stored here is the baseline that every bad frame below must leave untouched.
    const std::string good =
        GpsLayoutEphemerisFrame(CZephEPHEM1B::kTypeGps, 3, Broadcast(2250, 352800), kTowMs);
    Take(good);
    PayloadBuilder galileo;
    // A body whose first byte is 1 and second is 9, followed by eighty bytes of 0x11.
    galileo.U8(1).U8(9).Bytes(std::string(20 * 4, '\x11'));
    const struct {
        const char* what;
        std::string frame;
    } kCases[] = {
        {"toe beyond the week",
         GpsLayoutEphemerisFrame(CZephEPHEM1B::kTypeGps, 3, Broadcast(2250, 700000), kTowMs)},
        {"GPS PRN 0", GpsLayoutEphemerisFrame(CZephEPHEM1B::kTypeGps, 0, Broadcast(2250, 1000), kTowMs)},
        {"QZSS number 20",
         GpsLayoutEphemerisFrame(CZephEPHEM1B::kTypeQzss, 20, Broadcast(2250, 1000), kTowMs)},
        {"GLONASS slot 25", GlonassEphemeris(25, 10)},
        {"GLONASS tb beyond the day", GlonassEphemeris(5, 100)},
        {"a Galileo body", BuildFrame("[EPHEM1B]", {2250, kTowMs, 1, 0}, galileo.Build())},
        {"a cut GPS body", good.substr(0, good.size() - 20)},
    };
    // Each frame in turn must set no ephemerides bit and must leave the store as the good frame
    // left it. A toe of 700000 s is past the 604800 s week. A tb of 100 gives 90000 s, past the
    // 86400 s day. The cut frame lacks its last 20 bytes.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Take(c.frame) & Change::kEphemerides, Change::kNone);
        const ReceiverEphemerides& store = model_.State().ephemerides;
        EXPECT_EQ(store.gps.size(), 1u);
        EXPECT_DOUBLE_EQ(store.gps.at(3).orbit.toe, 352800);
        EXPECT_TRUE(store.qzss.empty());
        EXPECT_TRUE(store.glonass.empty());
    }
}

}  // namespace
