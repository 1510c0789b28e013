#include "tests/logtools/rinex/RinexTestLog.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "tests/support/FrameWriter.h"

namespace {

void AppendNavWord(PayloadBuilder& payload, uint32_t word) {
    payload.U8((word >> 16) & 0xFF).U8((word >> 8) & 0xFF).U8(word & 0xFF);
}

}  // namespace

std::string MeasFrame(uint16_t week, uint32_t towMs, const std::vector<TestSignal>& signals) {
    PayloadBuilder payload;
    payload.U8(static_cast<uint32_t>(signals.size())).U32(0);
    uint8_t channel = 0;
    for (const TestSignal& s : signals) {
        payload.U8(s.valid ? 1 : 0)
            .U8(channel++)
            .U8(s.prn)
            .U8(s.measType)
            .U8(0)
            .U8(s.cn0)
            .U8(s.slip)
            .U32(s.pseudorange)
            .U32(static_cast<uint32_t>(s.phase));
    }
    return BuildFrame("[MEAS1B]", FrameHeader{week, towMs, 0, 0}, payload.Build());
}

std::vector<TestSignal> GpsL1(std::initializer_list<int> prns) {
    std::vector<TestSignal> signals;
    for (const int prn : prns) {
        TestSignal s;
        s.prn = static_cast<uint8_t>(prn);
        s.pseudorange = 20000000u + 1000u * static_cast<uint32_t>(prn);
        s.phase = 100000 + prn;
        signals.push_back(s);
    }
    return signals;
}

std::string GpsAlmanacFrame(uint16_t week, int leapSeconds) {
    constexpr int kPages = 35;
    constexpr int kIonoPage = 33;  // subframe 4 page 18
    PayloadBuilder payload;
    payload.U16(week).U32(0).U16(week).U32(0).U8(1);
    for (int page = 0; page < kPages; ++page) {
        for (int word = 3; word <= 10; ++word) {
            uint32_t value = 0;
            if (page == kIonoPage && word == 9) value = (static_cast<uint32_t>(leapSeconds) & 0xFF) << 16;
            AppendNavWord(payload, value);
        }
    }
    return BuildFrame("[ALM1B]", FrameHeader{week, 0, 0, 0}, payload.Build());
}

std::string GpsEphemerisFrame(uint16_t week, uint32_t towMs, uint8_t prn) {
    PayloadBuilder payload;
    payload.U8(prn);
    for (int i = 0; i < 24; ++i) AppendNavWord(payload, 0);
    return BuildFrame("[EPHEM1B]", FrameHeader{week, towMs, 0, 0}, payload.Build());
}

std::string GlonassEphemerisFrame(uint16_t week, uint32_t towMs, uint8_t slot) {
    PayloadBuilder payload;
    payload.U8(3).U8(slot);
    for (int i = 0; i < 12; ++i) payload.U32(0);
    return BuildFrame("[EPHEM1B]", FrameHeader{week, towMs, 1, 0}, payload.Build());
}

std::string OneHertzLog(int epochs, uint32_t firstMs) {
    std::string log = GpsAlmanacFrame(kTestWeek, 15);
    for (int i = 0; i < epochs; ++i) {
        log +=
            MeasFrame(kTestWeek, kTestDayMs + firstMs + 1000u * static_cast<uint32_t>(i), GpsL1({1, 2, 3}));
    }
    return log;
}

TempDirectory::TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rinex-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

RinexJobParams MakeJob(const TempDirectory& dir, const std::string& log, const std::string& title) {
    const std::filesystem::path logPath = dir.Path() / (title + ".log");
    {
        std::ofstream out(logPath, std::ios::binary);
        out.write(log.data(), static_cast<std::streamsize>(log.size()));
        if (!out) throw std::runtime_error("cannot write the test log");
    }
    RinexJobParams params;
    params.input = std::fopen(logPath.c_str(), "rb");
    if (params.input == nullptr) throw std::runtime_error("cannot open the test log");
    params.outputDirectory = dir.OutputDirectory();
    params.inputTitle = title;
    params.markerName = "QZT";
    return params;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t begin = 0;
    for (;;) {
        const size_t end = text.find("\r\n", begin);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 2;
    }
    if (begin < text.size()) lines.push_back(text.substr(begin));
    return lines;
}

std::string HeaderLine(const std::vector<std::string>& lines, const std::string& label) {
    for (const std::string& line : lines) {
        if (line.size() > 60 && line.compare(60, label.size(), label) == 0) return line;
    }
    return std::string();
}

std::vector<std::string> EpochTimes(const std::vector<std::string>& lines) {
    static const std::regex kEpochLine(
        R"(^ (\d\d [ \d]\d [ \d]\d [ \d]\d [ \d]\d [ \d]\d\.\d{7})  0[ \d]{2}\d)");
    std::vector<std::string> times;
    for (const std::string& line : lines) {
        std::smatch match;
        if (std::regex_search(line, match, kEpochLine)) times.push_back(match[1].str());
    }
    return times;
}
