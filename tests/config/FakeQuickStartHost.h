#pragma once
// A quick-start status dialog stand-in recording calls in order.

#include <string>
#include <vector>

#include "config/QuickStartHost.h"

class FakeQuickStartHost : public QuickStartHost {
  public:
    void SubscribeReplies() override { calls.push_back("subscribe"); }
    void UnsubscribeReplies() override { calls.push_back("unsubscribe"); }
    bool SendCommand(const std::string& text) override {
        calls.push_back("send " + text);
        sent.push_back(text);
        return true;
    }
    void StartTimer(int periodMs) override { timerPeriodMs = periodMs; }
    void StopTimer() override { timerPeriodMs = 0; }
    void ShowStatus(const std::string& text) override { status = text; }
    void ShowProgress(int percent) override { progress = percent; }
    void EnableClose(bool enabled) override { closeEnabled = enabled; }
    void EndDialog() override { ++ended; }

    std::vector<std::string> calls;
    std::vector<std::string> sent;
    int timerPeriodMs = 0;
    std::string status;
    int progress = 0;
    bool closeEnabled = false;
    int ended = 0;
};
