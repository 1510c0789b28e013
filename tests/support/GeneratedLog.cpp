#include "tests/support/GeneratedLog.h"

#include "logging/DatedLogFolder.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"

GeneratedLog GeneratedLog::Pvt(uint16_t week, uint32_t towMs, int count, uint32_t stepMs, size_t fillerSize) {
    GeneratedLog log;
    int64_t ms = int64_t(week) * kGpsMsPerWeek + towMs;
    for (int i = 0; i < count; ++i, ms += stepMs) {
        log.AddPvt(uint16_t(ms / kGpsMsPerWeek), uint32_t(ms % kGpsMsPerWeek));
        log.AddFiller(fillerSize);
    }
    return log;
}

void GeneratedLog::AddPvt(uint16_t week, uint32_t towMs) {
    bytes += BuildFrame("[PVT1B]", {week, towMs, 0, 1}, PvtFullPayload(SamplePvtFullValues()));
    pvts.push_back({week, towMs, bytes.size()});
}

void GeneratedLog::AddFiller(size_t size) {
    const std::string reply = "[OK]\r\n";
    // Payload of the filler frame: what is left after its name, header and trailer.
    const size_t overhead = reply.size() + 8 + 9 + 7;
    const size_t payload = size > overhead ? std::min<size_t>(size - overhead, 1900) : 0;
    bytes += BuildFrame("[MEAS1B]", {1, 1, 0, 0}, std::string(payload, '['));
    bytes += reply;
}
