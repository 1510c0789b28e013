// The channel status, streamed at the receiver's rate, is decoded into the message of the frame
// before but one: no message is made per frame, and what is held or told stays as it was.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "message/CZephCHNLSTATUS1B.h"
#include "message/CZephHRSATLIST1B.h"
#include "model/ReceiverModel.h"
#include "model/ReceiverStateReader.h"
#include "model/SkyFromChannelStatus.h"
#include "tests/support/ChnlStatusPayload.h"
#include "tests/support/CountedOperatorNew.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PackedMeasPayload.h"
#include "tests/support/ServiceSatelliteListPayload.h"

namespace {

// A channel status at towMs of `satellites` satellites with two channels each, the first
// satellite's PRN firstPrn.
std::string StatusFrame(uint32_t towMs, int satellites, uint8_t firstPrn) {
    // Satellite s gets PRN firstPrn + s, azimuth 10·s, elevation 5 + s and channels 2s and 2s + 1,
    // so with ten satellites the last one holds channels 18 and 19.
    ChnlStatusFullValues status;
    for (int s = 0; s < satellites; ++s) {
        ChnlStatusSatellite satellite;
        satellite.prn = uint8_t(firstPrn + s);
        satellite.azimuth = uint16_t(10 * s);
        satellite.elevation = uint8_t(5 + s);
        satellite.channels = {{uint8_t(2 * s), 1, 3, 0, 160, 90, 0, 0}, {uint8_t(2 * s + 1), 2, 3, 0, 150, 80, 0, 0}};
        status.satellites.push_back(satellite);
    }
    return BuildFrame("[CHNLSTATUS1B]", {2300, towMs, 0, 5}, ChnlStatusFullPayload(status));
}

// What an observer was handed for each frame, and what the model held for the id meanwhile.
class StatusWatcher : public ReceiverObserver {
  public:
    // Keeps the model so the callback can read what it holds for the channel status id at that
    // moment.
    explicit StatusWatcher(const ReceiverModel& model) : model_(model) {}

    // Records the pointer it was told and the first satellite's PRN, -1 when the update holds no
    // channel status or no satellites; then records the held message's time and first PRN, -1 when
    // nothing is held.
    void OnReceiverUpdate(const ReceiverUpdate& update) override {
        const auto* status = update.As<CZephCHNLSTATUS1B>();
        told.push_back(status);
        toldPrns.push_back(status && status->GetNumBlk() > 0 ? status->GetSatBlock(0).GetPRN() : -1);
        const ReceiverUpdate* held = model_.Latest(MessageId::kChannelStatus1b);
        const auto* heldStatus = held ? held->As<CZephCHNLSTATUS1B>() : nullptr;
        heldTows.push_back(heldStatus ? int64_t(heldStatus->GetTowMs()) : -1);
        heldPrns.push_back(heldStatus && heldStatus->GetNumBlk() > 0 ? heldStatus->GetSatBlock(0).GetPRN() : -1);
    }

    // Pointers kept only for comparison; the test never reads through them.
    std::vector<const CZephCHNLSTATUS1B*> told;
    std::vector<int> toldPrns;
    std::vector<int64_t> heldTows;
    std::vector<int> heldPrns;

  private:
    const ReceiverModel& model_;
};

// Every field of a sky as one text.
std::string SkyText(const ReceiverSky& sky) {
    // Present values print as numbers and missing ones as "-", so a missing value and a zero
    // differ in the text. The whole sky becomes one text, so a single EXPECT_EQ compares every
    // field and shows where they differ.
    const auto number = [](const auto& value) {
        return value ? std::to_string(double(*value)) : std::string("-");
    };
    std::string text = "epoch " + (sky.epoch ? std::to_string(sky.epoch->millisecondsOfWeek) : std::string("-")) +
                       " visible " + number(sky.visible);
    for (const SkySatellite& satellite : sky.satellites) {
        text += " | " + std::to_string(int(satellite.system)) + " " + std::to_string(satellite.prn) + " az " +
                number(satellite.azimuthDeg) + " el " + number(satellite.elevationDeg) + " cn0 " +
                number(satellite.cn0DbHz) + " used " + number(satellite.used);
        for (const TrackingChannel& channel : satellite.channels)
            text += " / " + std::to_string(channel.channel) + " " + std::to_string(channel.signalCode) + " " +
                    std::to_string(channel.trackingState) + " " + number(channel.cn0DbHz);
    }
    return text;
}

// A failed decode is recorded by EXPECT_TRUE, but the message is returned anyway and the test goes
// on.
CZephCHNLSTATUS1B DecodedStatus(const std::string& frame) {
    CZephCHNLSTATUS1B status;
    EXPECT_TRUE(status.Decode(frame.data(), int(frame.size())));
    return status;
}

TEST(SkyFromChannelStatusReuseTest, ASkyReadAgainHoldsWhatANewOneWouldAndAllocatesNothingWhenNoLarger) {
    ReceiverFix fix;
    // Bits 0 and 2 of the used mask are set, so the fix also takes part in every sky read here.
    fix.gpsUsedMask = 0x5;
    const struct {
        const char* what;
        std::string before;
        std::string now;
        bool allocates;
    } kCases[] = {
        {"as many satellites", StatusFrame(1000, 12, 1), StatusFrame(1050, 12, 2), false},
        {"fewer satellites", StatusFrame(1000, 12, 1), StatusFrame(1050, 4, 7), false},
        {"none", StatusFrame(1000, 12, 1), StatusFrame(1050, 0, 1), false},
        {"more satellites", StatusFrame(1000, 3, 1), StatusFrame(1050, 12, 1), true},
    };
    for (const auto& c : kCases) {
        const CZephCHNLSTATUS1B before = DecodedStatus(c.before);
        const CZephCHNLSTATUS1B now = DecodedStatus(c.now);
        // A sky read only from the new frame is the reference.
        ReceiverSky fresh;
        SkyFromChannelStatus(now, fix, fresh);
        ReceiverSky reused;
        // The reused sky first gets the earlier frame, so the next read overwrites a sky that is
        // already filled.
        SkyFromChannelStatus(before, fix, reused);
        // gProgramAllocations is read before and after the second read only, so the difference
        // counts that call alone. The "more satellites" case has to grow the sky, so only its
        // content is compared.
        const uint64_t allocationsBefore = gProgramAllocations;
        SkyFromChannelStatus(now, fix, reused);
        const uint64_t allocations = gProgramAllocations - allocationsBefore;
        EXPECT_EQ(SkyText(reused), SkyText(fresh)) << c.what;
        if (!c.allocates) {
            EXPECT_EQ(allocations, 0u) << c.what;
        }
    }
}

// Every field of measurements as one text.
std::string MeasurementsText(const ReceiverMeasurements& measurements) {
    const auto number = [](const auto& value) {
        return value ? std::to_string(double(*value)) : std::string("-");
    };
    std::string text =
        "epoch " +
        (measurements.epoch ? std::to_string(measurements.epoch->millisecondsOfWeek) : std::string("-")) +
        (measurements.observed ? " observed" : "");
    for (const SignalMeasurement& signal : measurements.bySignal)
        text += " | " + std::to_string(int(signal.system)) + " " + std::to_string(signal.prn) + " " +
                signal.SignalCode() + " ch " + std::to_string(signal.channel) + " cn0 " + number(signal.cn0DbHz) +
                " range " + number(signal.pseudorangeM) + " phase " + number(signal.carrierPhaseCycles) +
                " doppler " + number(signal.dopplerHz) + " slips " + std::to_string(signal.slipCount);
    return text;
}

// A measurement frame at towMs of `satellites` satellites from firstNumber on, two signals each.
std::string MeasFrame(uint32_t towMs, int satellites, uint8_t firstNumber) {
    // Satellite s gets a band-0 signal of C/N0 40 + s from OneSignal, whose third value is 100000
    // + s, plus a band-1 signal of C/N0 30 + s.
    std::vector<PackedSatellite> packed;
    for (int s = 0; s < satellites; ++s) {
        PackedSatellite satellite = OneSignal(uint8_t(firstNumber + s), ExtWord(0, 0, 40 + unsigned(s)),
                                              100000 + uint32_t(s));
        satellite.signals.push_back({ExtWord(1, 0, 30 + unsigned(s)), uint16_t(s), PhaseDoppler(512, 3)});
        packed.push_back(satellite);
    }
    return BuildFrame("[MEAS1B]", {2300, towMs, 2, 1}, PackedPayload(packed));
}

TEST(ReceiverStateReaderReuseTest, MeasurementsReadAgainHoldWhatNewOnesWouldAndAllocateNothingWhenNoMore) {
    const struct {
        const char* what;
        std::string before;
        std::string now;
    } kCases[] = {
        {"as many signals", MeasFrame(1000, 10, 1), MeasFrame(1050, 10, 3)},
        {"fewer signals", MeasFrame(1000, 10, 1), MeasFrame(1050, 4, 7)},
    };
    for (const auto& c : kCases) {
        GlonassChannelTable channels;
        // A reader that has read only the new frame gives the reference state.
        ReceiverStateReader fresh(channels);
        const ReceiverStateReader::Taken now = fresh.Decode("[MEAS1B]", c.now.data(), int(c.now.size()));
        fresh.Apply(now, c.now.data(), int(c.now.size()));

        // The reader has read frames before: the decoder's two buffers have their room.
        ReceiverStateReader reused(channels);
        // Two frames, so each of the decoder's two buffers has held one.
        for (int frame = 0; frame < 2; ++frame) {
            const ReceiverStateReader::Taken before =
                reused.Decode("[MEAS1B]", c.before.data(), int(c.before.size()));
            reused.Apply(before, c.before.data(), int(c.before.size()));
        }
        // The Decode stays outside the count; only Apply, which writes the state, must allocate
        // nothing.
        const ReceiverStateReader::Taken again = reused.Decode("[MEAS1B]", c.now.data(), int(c.now.size()));
        const uint64_t allocationsBefore = gProgramAllocations;
        reused.Apply(again, c.now.data(), int(c.now.size()));
        const uint64_t allocations = gProgramAllocations - allocationsBefore;
        EXPECT_EQ(allocations, 0u) << c.what;
        EXPECT_EQ(MeasurementsText(reused.State().measurements), MeasurementsText(fresh.State().measurements))
            << c.what;
        // Must not be empty, so equal texts are not just two empty states.
        EXPECT_FALSE(reused.State().measurements.bySignal.empty()) << c.what;
    }
}

TEST(ReceiverStateReaderReuseTest, AChannelStatusGivenBackDecodesTheNextWithoutAllocating) {
    GlonassChannelTable channels;
    ReceiverStateReader reader(channels);
    const std::string first = StatusFrame(1000, 12, 1);
    const std::string second = StatusFrame(1050, 10, 3);
    ReceiverStateReader::Taken taken = reader.Decode("[CHNLSTATUS1B]", first.data(), int(first.size()));
    ASSERT_NE(taken.message, nullptr);
    // Recycle hands the message back under its id; the next Decode of that id is then counted.
    reader.Recycle(MessageId::kChannelStatus1b, std::move(taken.message));

    const uint64_t before = gProgramAllocations;
    // Ten satellites after twelve, so the returned message already has room for every one.
    taken = reader.Decode("[CHNLSTATUS1B]", second.data(), int(second.size()));
    const uint64_t allocations = gProgramAllocations - before;
    EXPECT_EQ(allocations, 0u);
    const auto* status = dynamic_cast<const CZephCHNLSTATUS1B*>(taken.message.get());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetTowMs(), 1050u);
    ASSERT_EQ(status->GetNumBlk(), 10);
    EXPECT_EQ(status->GetSatBlock(0).GetPRN(), 3);
    // The last satellite, s = 9, has its second channel numbered 2·9 + 1 = 19.
    EXPECT_EQ(status->GetSatBlock(9).GetChnlBlock(1).GetChNum(), 19);
}

TEST(ReceiverStateReaderReuseTest, ACorrectionSatelliteListGivenBackDecodesTheNextWithoutAllocating) {
    GlonassChannelTable channels;
    ReceiverStateReader reader(channels);
    const std::string first = BuildFrame(
        "[HRSATLIST1B]", {2300, 1000, 0, 7},
        ServiceSatelliteListPayload({{400, 25.0, 35}, {563, -15.5, 30}, {620, 143.5, 9}, {700, 1.0, 2}}));
    const std::string second =
        BuildFrame("[HRSATLIST1B]", {2300, 1050, 0, 7},
                   ServiceSatelliteListPayload({{563, -15.5, 31, 0x11}, {620, 143.5, 9}}));
    ReceiverStateReader::Taken taken = reader.Decode("[HRSATLIST1B]", first.data(), int(first.size()));
    ASSERT_NE(taken.message, nullptr);
    // The first list had four entries; the next has two.
    reader.Recycle(MessageId::kCorrectionSatelliteList1b, std::move(taken.message));

    const uint64_t before = gProgramAllocations;
    taken = reader.Decode("[HRSATLIST1B]", second.data(), int(second.size()));
    const uint64_t allocations = gProgramAllocations - before;
    EXPECT_EQ(allocations, 0u);
    const auto* list = dynamic_cast<const CZephHRSATLIST1B*>(taken.message.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetTowMs(), 1050u);
    ASSERT_EQ(list->GetNumSatBlocks(), 2);
    EXPECT_EQ(list->GetSatBlock(0).GetSatId(), 563u);
    EXPECT_EQ(list->GetSatBlock(0).GetLook(), 31);
    EXPECT_EQ(list->GetSatBlock(0).GetMode(), 0x11);
    EXPECT_EQ(list->GetSatBlock(1).GetLongitude(), 143.5);
    // The earlier list's third entry cannot be reached: index 2 throws, since only two entries
    // were decoded.
    EXPECT_THROW(list->GetSatBlock(2), std::invalid_argument);
}

TEST(ReceiverStateReaderReuseTest, AMessageGivenBackDecodesNoFrameOfAnotherForm) {
    // The full layout leaves the packed one's fields as they were: a frame of the full form after a
    // packed one is decoded by a new message, which has none of them.
    GlonassChannelTable channels;
    ReceiverStateReader reader(channels);
    PayloadBuilder packed;
    // Start type 2 and 43 satellites in view, one satellite of one channel.
    packed.U8(0xD5).U8(4).U32(0xA0B0C0D0).U8(0xAB).U8(0xC7).U8(0x01);
    packed.U8(7).U8(0x01).U16(0x5A2D);
    packed.U8(7).U8(0x86).U8(0xD3).U8(172).U8(99).U8(0x1E);
    const std::string packedFrame = BuildFrame("[CHNLSTATUS1B]", {2300, 1000, 1, 5}, packed.Build());
    ReceiverStateReader::Taken taken =
        reader.Decode("[CHNLSTATUS1B]", packedFrame.data(), int(packedFrame.size()));
    const auto* status = dynamic_cast<const CZephCHNLSTATUS1B*>(taken.message.get());
    ASSERT_NE(status, nullptr);
    // The packed frame sets both the start type and the visible count.
    ASSERT_EQ(status->GetStartType(), 2);
    ASSERT_EQ(status->GetVisCount(), 43);
    reader.Recycle(MessageId::kChannelStatus1b, std::move(taken.message));

    const std::string full = StatusFrame(1050, 3, 1);
    // Decoding after recycling must give form 0 with neither packed-form field carried over.
    taken = reader.Decode("[CHNLSTATUS1B]", full.data(), int(full.size()));
    status = dynamic_cast<const CZephCHNLSTATUS1B*>(taken.message.get());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetForm(), 0);
    EXPECT_EQ(status->GetNumBlk(), 3);
    EXPECT_EQ(status->GetStartType(), 0);
    EXPECT_EQ(status->GetVisCount(), 0);
}

TEST(ReceiverModelReuseTest, ObserversSeeEachFrameWhileTheFrameBeforeStaysHeldAndADamagedOneSpoilsNothing) {
    GlonassChannelTable channels;
    ReceiverModel model(channels);
    StatusWatcher watcher(model);
    model.AddObserver(watcher);
    // Sends each frame to the model under the channel status name.
    const auto take = [&](const std::string& frame) {
        model.Take("[CHNLSTATUS1B]", 1, 0, frame.data(), int(frame.size()));
    };
    take(StatusFrame(1000, 12, 1));
    take(StatusFrame(1050, 12, 2));
    // Damaged: cut in a satellite block, it decodes no further than its first satellites.
    const std::string damaged = StatusFrame(1100, 12, 9);
    // Half a frame: the update told for it holds no channel status.
    take(damaged.substr(0, damaged.size() / 2));
    take(StatusFrame(1150, 12, 4));
    take(StatusFrame(1200, 12, 5));

    ASSERT_EQ(watcher.told.size(), 5u);
    // The damaged frame's update holds no CZephCHNLSTATUS1B.
    EXPECT_EQ(watcher.told[2], nullptr);
    // The told PRNs follow each frame's first PRN, with -1 for the damaged one.
    EXPECT_EQ(watcher.toldPrns, (std::vector<int>{1, 2, -1, 4, 5}));
    // While a frame is told the one before is held, the damaged one never.
    EXPECT_EQ(watcher.heldTows, (std::vector<int64_t>{-1, 1000, 1050, 1050, 1150}));
    // The call for 1150 still sees 1050 held, because the damaged frame replaced nothing.
    EXPECT_EQ(watcher.heldPrns, (std::vector<int>{-1, 1, 2, 2, 4}));
    // After the last frame, the 1200 frame with first PRN 5 is the one held.
    const ReceiverUpdate* held = model.Latest(MessageId::kChannelStatus1b);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(held->As<CZephCHNLSTATUS1B>(), nullptr);
    EXPECT_EQ(held->As<CZephCHNLSTATUS1B>()->GetTowMs(), 1200u);
    EXPECT_EQ(held->As<CZephCHNLSTATUS1B>()->GetSatBlock(0).GetPRN(), 5);
    // Two messages take turns: the one told now was told two good frames before.
    EXPECT_EQ(watcher.told[4], watcher.told[1]);
}

}  // namespace
