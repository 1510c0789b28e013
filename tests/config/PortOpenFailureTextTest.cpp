#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "connection/PortOpenFailureText.h"
#include "flexio/FlexIOConfiguratorErrors.h"

namespace {

constexpr const char* kGeneral = "Unable to Connect to port, please consider trying another port.";

struct FailureTextCase {
    const char* name;
    FlexIOFailure failure;
    std::optional<std::string> groupToJoin;
    std::string text;
};

class PortOpenFailureTextTable : public ::testing::TestWithParam<FailureTextCase> {};

TEST_P(PortOpenFailureTextTable, SaysHowToGetTheRightOnlyWhenItWasMissingAndAGroupGivesItAndOtherwiseTheSystemsReason) {
    EXPECT_EQ(PortOpenFailureText(GetParam().failure, "/dev/ttyUSB0", GetParam().groupToJoin),
              GetParam().text);
}

const FlexIOFailure kDenied{kErrSerialOpen, EACCES, "Permission denied"};

INSTANTIATE_TEST_SUITE_P(
    Config, PortOpenFailureTextTable,
    ::testing::Values(
        FailureTextCase{"DeniedDialout", kDenied, "dialout",
                        "Permission denied opening /dev/ttyUSB0, which belongs to the \"dialout\" group: "
                        "join it with \"sudo adduser $USER dialout\", then log out and in again."},
        FailureTextCase{"DeniedUucp", kDenied, "uucp",
                        "Permission denied opening /dev/ttyUSB0, which belongs to the \"uucp\" group: "
                        "join it with \"sudo adduser $USER uucp\", then log out and in again."},
        FailureTextCase{"DeniedNoGroupToJoin", kDenied, std::nullopt,
                        "Permission denied opening /dev/ttyUSB0."},
        FailureTextCase{"NoSuchPort",
                        {kErrSerialOpen, ENOENT, "No such file or directory"},
                        "dialout",
                        std::string(kGeneral) + " (/dev/ttyUSB0: No such file or directory)"},
        FailureTextCase{"PortBusy",
                        {kErrSerialOpen, EBUSY, "Device or resource busy"},
                        std::nullopt,
                        std::string(kGeneral) + " (/dev/ttyUSB0: Device or resource busy)"},
        FailureTextCase{"OpenedButSilent", {}, "dialout", kGeneral},
        FailureTextCase{"AnotherStepRefused",
                        {kErrSerialOpenNoManager, EACCES, "Permission denied"},
                        "dialout",
                        kGeneral}),
    [](const ::testing::TestParamInfo<FailureTextCase>& info) { return std::string(info.param.name); });

}  // namespace
