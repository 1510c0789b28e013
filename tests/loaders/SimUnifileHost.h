#pragma once
// The download dialog stand-in for the multi-image engine over a simulated receiver in the same
// process: a SimLoaderHost for the receiver port and what the user sees, plus the network link,
// window title, check-box texts and firmware-load flag, recorded.

#include <map>
#include <string>
#include <vector>

#include "loaders/UnifileDownloadHost.h"
#include "tests/loaders/SimLoaderHost.h"

class SimUnifileHost : public UnifileDownloadHost {
  public:
    explicit SimUnifileHost(SimulatedReceiverProtocol& receiver) : port(receiver) {}

    bool SendBytes(const std::vector<uint8_t>& bytes) override { return port.SendBytes(bytes); }
    bool SendCommand(const std::string& text) override { return port.SendCommand(text); }
    void SubscribeKeywords(const std::vector<std::string>& keywords) override {
        port.SubscribeKeywords(keywords);
    }
    void UnsubscribeKeywords() override { port.UnsubscribeKeywords(); }
    int CurrentBaud() const override { return port.CurrentBaud(); }
    bool ReconfigurePort(const std::string& config, int baud) override {
        return port.ReconfigurePort(config, baud);
    }
    bool ClosePort() override {
        events.push_back("close port");
        return port.ClosePort();
    }
    bool OpenPort(const std::string& config) override {
        events.push_back("open port " + config);
        return port.OpenPort(config);
    }
    void SetTimer(int periodMs) override { port.SetTimer(periodMs); }
    void Log(const std::string& text) override { port.Log(text); }
    void LogRaw(const std::string& text) override { port.LogRaw(text); }
    void SetStatus(const std::string& text) override { port.SetStatus(text); }
    void SetProgress(int percent) override { port.SetProgress(percent); }
    void ShowMessage(const std::string& text, Icon icon) override { port.ShowMessage(text, icon); }
    void EndDialog(Outcome outcome) override { port.EndDialog(outcome); }

    bool SendEthernetCommand(const std::string& text) override {
        events.push_back("network " + text);
        return port.SendCommand(text);
    }
    bool CloseEthernetPort() override {
        events.push_back("close network");
        return port.ClosePort();
    }
    std::string EthernetSettings() const override { return ethernetSettings; }
    bool OpenEthernetPort(const std::string& settings) override {
        events.push_back("open network " + settings);
        return port.OpenPort("network");
    }
    void SetWindowTitle(const std::string& text) override { title = text; }
    void SetBoxText(int box, const std::string& text) override { boxTexts[box] = text; }
    void SetFirmwareLoadActive(bool active) override { loadActive = active; }

    SimLoaderHost port;
    std::vector<std::string> events;
    std::string ethernetSettings = "127.0.0.1,5017,1";
    std::string title;
    std::map<int, std::string> boxTexts;
    bool loadActive = false;
};
