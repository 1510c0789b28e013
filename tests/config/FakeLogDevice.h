#pragma once
// The receiver channel's log file for tests, over a fake file system.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "flexio/LogFileDevice.h"
#include "tests/config/FakeLogFileSystem.h"

// Records each call as "<verb> <config>" and refuses the calls listed.
struct FakeLogDevice final : LogFileDevice {
    explicit FakeLogDevice(const FakeLogFileSystem& files) : files(files) {}

    bool Hold() override {
        ++holds;
        return true;
    }
    bool Open(const std::string& config) override { return Opened(Call("open " + config, config)); }
    uint64_t HeldBytesDropped() const override { return droppedBytes; }
    bool Reconfigure(const std::string& config) override {
        return Opened(Call("reconfigure " + config, config));
    }
    bool Close() override {
        if (!Call("close", {})) return false;
        open = false;
        return true;
    }
    bool IsOpen() const override { return open; }
    std::string LastFailure() const override { return failure; }

    bool Opened(bool taken) {
        if (taken) open = true;
        return taken;
    }

    bool Call(const std::string& call, const std::string& config) {
        calls.push_back(call);
        // The file a device opens must already be there when it is a next file.
        const std::string path = config.substr(0, config.find(','));
        if (!config.empty()) filePresent.push_back(files.Exists(path));
        return refused.count(call) == 0;
    }

    const FakeLogFileSystem& files;
    std::vector<std::string> calls;
    std::vector<bool> filePresent;
    std::set<std::string> refused;
    int holds = 0;
    uint64_t droppedBytes = 0;
    bool open = false;
    // What LastFailure says.
    std::string failure;
};
