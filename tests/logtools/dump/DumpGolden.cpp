#include "tests/logtools/dump/DumpGolden.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "message/TextFields.h"
#include "tests/support/ScratchOutput.h"
#include "tests/support/TempFile.h"

namespace {

std::string GoldenPath(const std::string& name) {
    return std::string(LOGTOOLS_TEST_DATA_DIR) + "/dump/" + name;
}

bool UpdatingGoldens() {
    const char* update = std::getenv("DUMP_GOLDEN_UPDATE");
    return update != nullptr && std::string(update) == "1";
}

}  // namespace

std::string RunDump(DumpMessageHandler& handler, const std::string& log, const DumpSettings& settings) {
    TempFile logFile(log);
    FILE* in = logFile.OpenForReading();
    ScratchOutput out;

    handler.Reset();
    if (settings) settings(handler);
    handler.WriteHeader(out.File());
    while (!std::feof(in) && !std::ferror(in)) handler.DumpNext(in, out.File());
    return out.Contents();
}

SplitDumpOutput RunSplitDump(DumpMessageHandler& handler, const std::string& log, bool withGlonassFile,
                             const DumpSettings& settings) {
    ScratchOutput glonass;
    SplitDumpOutput output;
    output.main = RunDump(handler, log, [&](DumpMessageHandler& h) {
        if (settings) settings(h);
        if (withGlonassFile) h.SetGlonassFile(glonass.File());
    });
    output.glonass = glonass.Contents();
    output.lineCount = handler.GetLineCount();
    return output;
}

SplitDumpOutput HeaderWrittenTwice(DumpMessageHandler& handler) {
    ScratchOutput main;
    ScratchOutput glonass;
    handler.SetGlonassFile(glonass.File());
    handler.WriteHeader(main.File());
    handler.WriteHeader(main.File());
    return {main.Contents(), glonass.Contents(), handler.GetLineCount()};
}

void ExpectMatchesGolden(const std::string& output, const std::string& goldenName) {
    const std::string path = GoldenPath(goldenName);
    if (UpdatingGoldens()) {
        std::ofstream(path, std::ios::binary) << output;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden file " << path;
    std::ostringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(output, golden.str()) << "dump differs from " << path;
}

std::vector<std::string> SplitDumpLines(const std::string& output) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < output.size()) {
        const size_t lf = output.find('\n', start);
        if (lf == std::string::npos || lf == start || output[lf - 1] != '\r') {
            ADD_FAILURE() << "line not ended by CR LF at byte " << start;
            break;
        }
        lines.push_back(output.substr(start, lf - 1 - start));
        start = lf + 1;
    }
    return lines;
}

std::vector<std::string> SplitCells(const std::string& line) { return SplitFields(line, "\t"); }
