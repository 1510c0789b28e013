#include "tests/logtools/dump/DumpGolden.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "tests/logtools/dump/WrongCrcFrame.h"
#include "tests/support/TempFile.h"

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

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
    std::unique_ptr<FILE, FileCloser> out(std::tmpfile());
    if (!out) {
        ADD_FAILURE() << "cannot create the output file";
        return {};
    }

    handler.Reset();
    if (settings) settings(handler);
    handler.WriteHeader(out.get());
    while (!std::feof(in) && !std::ferror(in)) handler.DumpNext(in, out.get());

    std::string written;
    std::rewind(out.get());
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out.get())) > 0) written.append(buffer, n);
    return written;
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

std::vector<std::string> SplitCells(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return cells;
        start = tab + 1;
    }
}

std::string WithBadCrc(std::string frame) { return WithWrongCrc(std::move(frame)); }
