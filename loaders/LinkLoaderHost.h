#pragma once
// A loader host whose port calls go to a loader link; the timer and what the user sees are left to
// the session that derives from it.

#include <string>
#include <vector>

#include "loaders/LoaderHost.h"
#include "loaders/LoaderPort.h"

class LinkLoaderHost : public virtual LoaderHost {
  public:
    bool SendBytes(const std::vector<uint8_t>& bytes) override { return link_.SendBytes(bytes); }
    bool SendCommand(const std::string& text) override { return link_.SendCommand(text); }
    void SubscribeKeywords(const std::vector<std::string>& keywords) override {
        link_.SubscribeKeywords(keywords);
    }
    void UnsubscribeKeywords() override { link_.UnsubscribeKeywords(); }
    int CurrentBaud() const override { return link_.CurrentBaud(); }
    bool ReconfigurePort(const std::string& config, int baud) override {
        return link_.ReconfigurePort(config, baud);
    }
    bool ClosePort() override { return link_.ClosePort(); }
    bool OpenPort(const std::string& config) override { return link_.OpenPort(config); }

  protected:
    // The link outlives the host.
    explicit LinkLoaderHost(LoaderLink& link) : link_(link) {}

  private:
    LoaderLink& link_;
};
