#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ProgramInfoRequest.h"

namespace {

struct InfoRequestCase {
    const char* name;
    std::vector<std::string> args;  // after the program name
    ProgramInfoRequest request;
};

class ProgramInfoRequestTable : public ::testing::TestWithParam<InfoRequestCase> {};

TEST_P(ProgramInfoRequestTable, FindsTheFirstRequestBeforeADoubleDash) {
    const InfoRequestCase& c = GetParam();
    std::vector<const char*> argv = {"program"};
    for (const std::string& arg : c.args) argv.push_back(arg.c_str());
    EXPECT_EQ(FindProgramInfoRequest(static_cast<int>(argv.size()), argv.data()), c.request);
}

using Args = std::vector<std::string>;
using Request = ProgramInfoRequest;

INSTANTIATE_TEST_SUITE_P(
    Platform, ProgramInfoRequestTable,
    ::testing::Values(InfoRequestCase{"NoArguments", Args{}, Request::kNone},
                      InfoRequestCase{"Help", Args{"--help"}, Request::kHelp},
                      InfoRequestCase{"ShortHelp", Args{"-platform", "offscreen", "-h"}, Request::kHelp},
                      InfoRequestCase{"Version", Args{"--version"}, Request::kVersion},
                      InfoRequestCase{"TheFirstCounts", Args{"--version", "--help"}, Request::kVersion},
                      InfoRequestCase{"NotAfterADoubleDash", Args{"--", "--help"}, Request::kNone},
                      InfoRequestCase{"OnlyWholeArguments", Args{"-help", "--helpful", "-v", "--version=1"},
                                      Request::kNone}),
    [](const ::testing::TestParamInfo<InfoRequestCase>& info) { return std::string(info.param.name); });

}  // namespace
