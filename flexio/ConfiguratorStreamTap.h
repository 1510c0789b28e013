#pragma once

#include <map>

#include "flexio/StreamTap.h"

class FlexIOConfiguratorState;

// The tap of the receiver's stream on the I/O configurator, which owns it; each sink attached
// has an output of its own. UI thread.
class ConfiguratorStreamTap final : public StreamTap {
  public:
    explicit ConfiguratorStreamTap(FlexIOConfiguratorState& state) : state_(state) {}

    bool Attach(StreamTapSink& sink) override;
    void Detach(StreamTapSink& sink) override;

  private:
    // Under the configurator's lock: an output linked to the receiver's network input or its port
    // (whichever is open, the network input first), and to whichever of them opens later.
    bool OpenOutput(StreamTapSink& sink, int* id);
    bool CloseOutput(int id);

    FlexIOConfiguratorState& state_;
    std::map<StreamTapSink*, int> outputs_;
};
