#pragma once

#include "flexio/ConnectionEvents.h"

class FlexIOConfiguratorState;

// The event windows of the I/O configurator, which owns it.
class ConfiguratorConnectionEvents final : public ConnectionEvents {
  public:
    explicit ConfiguratorConnectionEvents(FlexIOConfiguratorState& state)
        : state_(state) {}

    bool RegisterEventWindow(WindowHandle window) override;
    void UnregisterEventWindow(WindowHandle window) override;

  private:
    FlexIOConfiguratorState& state_;
};
