#pragma once
// An almanac dialog stand-in that records what the exchange sends and shows.

#include <string>
#include <vector>

#include "config/AlmanacHost.h"

class FakeAlmanacHost : public AlmanacHost {
  public:
    bool SendCommand(const std::string& text) override {
        commands.push_back(text);
        return linkOpen;
    }
    bool SendBytes(const std::string& bytes) override {
        sentBytes.push_back(bytes);
        return linkOpen;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    bool CloseWhenCompleted() const override { return closeWhenCompleted; }
    void HideDialog() override { ++hidden; }

    bool linkOpen = true;
    bool closeWhenCompleted = false;
    std::vector<std::string> commands;
    std::vector<std::string> sentBytes;
    std::vector<std::string> messages;
    int hidden = 0;
};
