#pragma once
// The base's frames pushed to someone else's caster by the NTRIP server.

#include "basestation/BaseOutput.h"
#include "ntrip/NtripServerSession.h"

class NtripServerBaseOutput final : public BaseOutput {
  public:
    // The server outlives the output.
    explicit NtripServerBaseOutput(NtripServerSession& server) : server_(server) {}

    void Send(const std::vector<std::string>& frames) override;
    BaseOutputStatus Status() const override;

  private:
    NtripServerSession& server_;
};
