#include <gtest/gtest.h>

#include <string>

#include "playback/PlaybackReadTime.h"
#include "playback/TimeMessageName.h"
#include "model/ReceiverStateReader.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"

namespace {

TEST(TimeMessageName, BracketsTheTypedName) {
    EXPECT_EQ(TimeMessageName::Resolve(false, "MEAS1B"), "[PVT1B]");
    EXPECT_EQ(TimeMessageName::Resolve(true, "MEAS1B"), "[MEAS1B]");
    EXPECT_EQ(TimeMessageName::Resolve(true, "[MEAS1B]"), "[MEAS1B]");
    EXPECT_EQ(TimeMessageName::Resolve(true, "[MEAS1B"), "[MEAS1B]");
    EXPECT_EQ(TimeMessageName::Resolve(true, "MEAS1B]"), "[MEAS1B]");
    EXPECT_EQ(TimeMessageName::Resolve(true, ""), "");
}

// The packet read into a receiver state as the model reads it, then the read time of it.
std::optional<std::string> ReadTimeOf(const std::string& timeName, const std::string& packetName,
                                      const std::string& frame) {
    GlonassChannelTable channels;
    ReceiverStateReader reader(channels);
    const ReceiverStateMask changes = reader.Take(packetName, frame.data(), int(frame.size())).changes;
    return PlaybackReadTime::TextFor(timeName, packetName, reader.State(), changes);
}

TEST(PlaybackReadTime, ShowsTheTimeOfTheChosenMessageWhenItDecodes) {
    const std::string pvt =
        BuildFrame("[PVT1B]", {2400, 345'678'999, 0, 1}, PvtFullPayload(SamplePvtFullValues()));
    EXPECT_EQ(ReadTimeOf("[PVT1B]", "[PVT1B]", pvt), "Read Time for[PVT1B] 345678 (s)");
    const std::string early =
        BuildFrame("[PVT1B]", {2400, 7'000, 0, 1}, PvtFullPayload(SamplePvtFullValues()));
    EXPECT_EQ(ReadTimeOf("[PVT1B]", "[PVT1B]", early), "Read Time for[PVT1B] 000007 (s)");
    // Another message, a time beyond the week, a frame that does not decode, or a name no class
    // decodes: nothing.
    EXPECT_EQ(ReadTimeOf("[MEAS1B]", "[PVT1B]", pvt), std::nullopt);
    const std::string beyondTheWeek =
        BuildFrame("[PVT1B]", {2400, 604'800'000, 0, 1}, PvtFullPayload(SamplePvtFullValues()));
    EXPECT_EQ(ReadTimeOf("[PVT1B]", "[PVT1B]", beyondTheWeek), std::nullopt);
    const std::string cut = pvt.substr(0, 30);
    EXPECT_EQ(ReadTimeOf("[PVT1B]", "[PVT1B]", cut), std::nullopt);
    const std::string other = BuildFrame("[RTKSTATUS1B]", {2400, 1'000, 0, 1}, std::string(40, '\0'));
    EXPECT_EQ(ReadTimeOf("[RTKSTATUS1B]", "[RTKSTATUS1B]", other), std::nullopt);
    // The second position frame decodes elsewhere, but the playback reads no time from it.
    const std::string pvt2 =
        BuildFrame("[PVT2B]", {2400, 345'678'999, 0, 1}, PvtFullPayload(SamplePvtFullValues()));
    EXPECT_EQ(ReadTimeOf("[PVT2B]", "[PVT2B]", pvt2), std::nullopt);
}

}  // namespace
