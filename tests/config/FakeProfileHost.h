#pragma once
// A profile dialog stand-in: records sends, subscriptions, the timer and what is shown; the test
// says whether sends go through.

#include <string>
#include <vector>

#include "config/ProfileHost.h"

class FakeProfileHost : public ProfileHost {
  public:
    bool SendCommand(const std::string& text) override {
        if (failSendAfter == 0) return false;
        if (failSendAfter > 0) --failSendAfter;
        sent.push_back(text);
        return true;
    }
    void SubscribeAll() override {
        events.push_back("subscribe ALL");
        allSubscribed = true;
    }
    void RemoveAll() override {
        events.push_back("remove ALL");
        allSubscribed = false;
    }
    void StartTimer(int periodMs) override { timerPeriodMs = periodMs; }
    void StopTimer() override { timerPeriodMs = 0; }
    bool IsNetworkOpen() const override { return networkOpen; }
    bool ReconfigurePcPort(const std::string& rate) override {
        events.push_back("pc port " + rate + " after " + std::to_string(sent.size()) + " sends");
        return true;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowProfileList(const std::vector<std::string>& names) override { profileList = names; }
    void ShowProfileInUse(const std::string& name) override { profileInUse = name; }
    void ShowProfileName(const std::string& name) override { profileName = name; }

    int failSendAfter = -1;  // sends that still succeed; -1: all
    bool networkOpen = false;
    bool allSubscribed = false;
    int timerPeriodMs = 0;
    std::vector<std::string> sent;
    std::vector<std::string> events;
    std::vector<std::string> messages;
    std::vector<std::string> profileList;
    std::string profileInUse;
    std::string profileName;
};
