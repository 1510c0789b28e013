#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "config/PortOpenFailureText.h"
#include "flexio/FlexIOConfiguratorErrors.h"

namespace {

constexpr const char* kGeneral = "Unable to Connect to port, please consider trying another port.";

struct FailureTextCase {
    const char* name;
    FlexIOFailure failure;
    std::string text;
};

class PortOpenFailureTextTable : public ::testing::TestWithParam<FailureTextCase> {};

TEST_P(PortOpenFailureTextTable, SaysHowToGetTheRightOnlyWhenItWasMissing) {
    EXPECT_EQ(PortOpenFailureText(GetParam().failure, "/dev/ttyUSB0"), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Config, PortOpenFailureTextTable,
    ::testing::Values(
        FailureTextCase{
            "PermissionDenied",
            {kErrSerialOpen, EACCES, "Permission denied"},
            "Permission denied opening /dev/ttyUSB0. Serial ports belong to the \"dialout\" group: "
            "join it with \"sudo adduser $USER dialout\", then log out and in again."},
        FailureTextCase{"NoSuchPort", {kErrSerialOpen, ENOENT, "No such file or directory"}, kGeneral},
        FailureTextCase{"PortBusy", {kErrSerialOpen, EBUSY, "Device or resource busy"}, kGeneral},
        FailureTextCase{"OpenedButSilent", {}, kGeneral},
        FailureTextCase{
            "AnotherStepRefused", {kErrSerialOpenNoManager, EACCES, "Permission denied"}, kGeneral}),
    [](const ::testing::TestParamInfo<FailureTextCase>& info) { return std::string(info.param.name); });

}  // namespace
