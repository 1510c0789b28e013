// Generated observation files, RINEX 3 and 2, through the Compact RINEX encoder in pieces of any
// size and back through the test decoder: the restored file must equal the original byte for byte.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "logtools/rinex/compact/CompactRinexEncoder.h"
#include "tests/support/rinex/CompactRinexDecoder.h"
#include "tests/support/rinex/ObsFileGenerator.h"

namespace {

class CompactRinexRoundTrip : public ::testing::TestWithParam<ObsFileOptions> {};

TEST_P(CompactRinexRoundTrip, RestoresTheFileExactly) {
    const ObsFileOptions& options = GetParam();
    const std::string rinex = ObsFileGenerator(options).Text();

    CompactRinexEncoder encoder("RINEX Version 3.9.1", "15-Dec-26 23:35");
    std::string compact;
    std::mt19937 random(options.seed + 100);
    for (size_t at = 0; at < rinex.size();) {
        const size_t piece = std::uniform_int_distribution<size_t>(1, 5000)(random);
        ASSERT_TRUE(encoder.Put(std::string_view(rinex).substr(at, piece), compact)) << encoder.Error();
        at += piece;
    }
    ASSERT_TRUE(encoder.Finish(compact)) << encoder.Error();
    EXPECT_LT(compact.size(), rinex.size());

    std::string restored;
    std::string error;
    ASSERT_TRUE(DecodeCompactRinex(compact, restored, error, {.trimObservationLines = options.trimLines}))
        << error;
    ASSERT_EQ(restored.size(), rinex.size());
    EXPECT_TRUE(restored == rinex);
    // The first line that differs, if any.
    for (size_t at = 0, line = 1; at < rinex.size() && restored != rinex; ++line) {
        const size_t end = rinex.find('\n', at);
        if (rinex.compare(at, end - at, restored, at, end - at) != 0) {
            ADD_FAILURE() << "line " << line << ": '" << rinex.substr(at, end - at) << "' came back as '"
                          << restored.substr(at, end - at) << "'";
            break;
        }
        at = end + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CompactRinexRoundTrip,
                         ::testing::Values(ObsFileOptions{true, false, 3000, 1},
                                           ObsFileOptions{true, true, 3000, 2},
                                           ObsFileOptions{false, false, 3000, 3},
                                           ObsFileOptions{false, true, 3000, 4}));

}  // namespace
