#pragma once
// Reads a multiple signal message back for the tests: header, masks and each cell's raw fields.
// Written from the field tables apart from the encoder.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct MsmTestCell {
    int satelliteId = 0;
    int signalId = 0;
    int64_t fineRange = 0;
    int64_t finePhase = 0;
    int lock = 0;
    int halfCycle = 0;
    int cnr = 0;
    int64_t fineRate = 0;  // MSM7
};

struct MsmTestMessage {
    int number = 0;
    int station = 0;
    uint32_t epoch = 0;
    bool more = false;
    std::vector<int> satellites;  // ids in mask order
    std::vector<int> signals;
    std::vector<int> roughMs;  // per satellite
    std::vector<int> extendedInfo;
    std::vector<MsmTestCell> cells;
};

// MSM4 or MSM7 by the message number's last digit; empty for anything else or a short payload.
std::optional<MsmTestMessage> ReadMsm(std::string_view payload);
