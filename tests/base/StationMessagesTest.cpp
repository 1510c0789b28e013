// The station messages field by field, read back with the RTCM 3 bit reader.

#include <gtest/gtest.h>

#include <string>

#include "base/StationMessages.h"
#include "message/Rtcm3BitReader.h"
#include "tests/support/RtcmCountedText.h"

namespace {

TEST(StationMessages, Glonass1230SaysNotAlignedWithNoBias) {
    const std::string payload = StationMessages::GlonassBiases1230(99);
    ASSERT_EQ(payload.size(), 4u);
    Rtcm3BitReader in(payload);
    EXPECT_EQ(in.Unsigned(12), 1230u);
    EXPECT_EQ(in.Unsigned(12), 99u);
    EXPECT_EQ(in.Unsigned(1), 0u);  // not aligned
    EXPECT_EQ(in.Unsigned(3), 0u);
    EXPECT_EQ(in.Unsigned(4), 0u);  // no bias follows
}

TEST(StationMessages, Descriptors1033CarryEachTextWithItsCount) {
    StationDescriptors descriptors;
    descriptors.antennaDescriptor = "TRM57971.00     NONE";
    descriptors.antennaSetupId = 3;
    descriptors.antennaSerial = "5000123";
    descriptors.receiverType = "VERIDON";
    descriptors.receiverFirmware = "1.04.2";
    const std::string payload = StationMessages::Descriptors1033(4095, descriptors);
    Rtcm3BitReader in(payload);
    EXPECT_EQ(in.Unsigned(12), 1033u);
    EXPECT_EQ(in.Unsigned(12), 4095u);
    EXPECT_EQ(ReadCountedText(in), descriptors.antennaDescriptor);
    EXPECT_EQ(in.Unsigned(8), 3u);
    EXPECT_EQ(ReadCountedText(in), descriptors.antennaSerial);
    EXPECT_EQ(ReadCountedText(in), descriptors.receiverType);
    EXPECT_EQ(ReadCountedText(in), descriptors.receiverFirmware);
    EXPECT_EQ(ReadCountedText(in), "");
    EXPECT_EQ(payload.size(), (24 + 8 * (1 + 20 + 1 + 1 + 7 + 1 + 7 + 1 + 6 + 1)) / 8u);
}

TEST(StationMessages, Position1006HoldsTheAntennaHeightWithinItsField) {
    const struct {
        double height;
        uint64_t field;
    } kCases[] = {{0.0, 0}, {1.2345, 12345}, {6.5535, 65535}, {9.0, 65535}, {-1.0, 0}};
    for (const auto& c : kCases) {
        const std::string payload = StationMessages::Position1006(1, {4e6, 1e6, 4.8e6}, c.height);
        ASSERT_EQ(payload.size(), 21u);
        Rtcm3BitReader in(payload);
        for (int bits : {64, 64, 24}) in.Unsigned(bits);  // up to the height
        EXPECT_EQ(in.Unsigned(16), c.field) << c.height;
    }
}

}  // namespace
