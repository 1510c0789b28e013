#pragma once
// The base's frames to the TCP share's clients, when the share runs with "RTCM 3 only".

#include "basestation/BaseOutput.h"
#include "streamshare/StreamShareSession.h"

class ShareBaseOutput final : public BaseOutput {
  public:
    // The share outlives the output.
    explicit ShareBaseOutput(StreamShareSession& share) : share_(share) {}

    void Send(const std::vector<std::string>& frames) override;
    BaseOutputStatus Status() const override;

  private:
    StreamShareSession& share_;
};
