#pragma once
// The playback's file device for tests: it opens and closes through the fake link's playback id,
// lists every open, close, pause, resume and move, answers "GETPOS" with the position a test sets
// and refuses the opens and commands a test names.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "flexio/PlaybackControl.h"
#include "tests/support/FakeReceiverLink.h"

class FakePlaybackDevice final : public PlaybackControl {
  public:
    static constexpr int kPlaybackId = 9;

    explicit FakePlaybackDevice(FakeReceiverLink& link) : link_(link) {}

    bool OpenPlaybackFile(const std::string& config) override {
        calls.push_back("open " + config);
        if (!opens || link_.playbackId != -1) return false;
        link_.playbackId = kPlaybackId;
        return true;
    }
    bool ClosePlaybackFile() override {
        calls.push_back("close");
        if (link_.playbackId == -1) return false;
        link_.playbackId = -1;
        return true;
    }
    bool ControlPlayback(const std::string& command, std::string* value) override {
        if (link_.playbackId == -1 || refused.count(command) != 0) return false;
        if (command == "GETPOS") {
            *value = std::to_string(readPosition);
            return true;
        }
        calls.push_back(command == "SETPOS" ? command + " " + *value : command);
        return true;
    }

    bool opens = true;
    std::set<std::string> refused;
    // What the device has read ahead; far ahead unless a test says otherwise.
    uint64_t readPosition = uint64_t(1) << 40;
    std::vector<std::string> calls;

  private:
    FakeReceiverLink& link_;
};
