#pragma once
// The base's frames pushed to someone else's caster by the NTRIP server.

#include <string>
#include <utility>

#include "basestation/BaseOutput.h"
#include "ntrip/NtripServerSession.h"

class NtripServerBaseOutput final : public BaseOutput {
  public:
    // The server outlives the output. name: "NTRIP server", "NTRIP server 2"... when there are several.
    explicit NtripServerBaseOutput(NtripServerSession& server, std::string name = "NTRIP server")
        : server_(server), name_(std::move(name)) {}

    void Send(const std::vector<std::string>& frames) override;
    BaseOutputStatus Status() const override;

  private:
    NtripServerSession& server_;
    const std::string name_;
};
