#pragma once
// Records what an almanac session tells: each change of operation, every message and how many
// of them end a completed operation.

#include <string>
#include <vector>

#include "receiversetup/AlmanacSessionObserver.h"

struct RecordingAlmanacObserver : AlmanacSessionObserver {
    void OnAlmanacOperation(AlmOperation operation) override { operations.push_back(operation); }
    void OnAlmanacMessage(const std::string& text, bool completed) override {
        messages.push_back(text);
        if (completed) ++completions;
    }

    std::vector<AlmOperation> operations;
    std::vector<std::string> messages;
    int completions = 0;
};
