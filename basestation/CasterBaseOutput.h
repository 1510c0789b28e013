#pragma once
// The base's frames into one mountpoint of our own caster, which it starts and stops.

#include <string>

#include "basestation/BaseOutput.h"
#include "caster/CasterMountInfo.h"
#include "caster/CasterServer.h"
#include "caster/CasterSettings.h"

class CasterBaseOutput final : public BaseOutput {
  public:
    // The caster outlives the output.
    explicit CasterBaseOutput(CasterServer& caster) : caster_(caster) {}

    // Listens and serves the mountpoint in place of the one served before; false with the reason in
    // the status, a running caster going on as it was.
    bool Start(const CasterSettings& settings, const CasterMountInfo& mount);
    // Stops the caster with its mountpoint gone.
    void Stop();
    // New details of the mountpoint (the base's position once set).
    void UpdateMount(const CasterMountInfo& mount);

    void Send(const std::vector<std::string>& frames) override;
    BaseOutputStatus Status() const override;

  private:
    CasterServer& caster_;
    std::string mount_;
    std::string lastError_;
};
