#pragma once

#include "flexio/ConnectionEvents.h"

class CQZTFlexIOConfigurator;

// The event windows of the I/O configurator, which owns it.
class ConfiguratorConnectionEvents final : public ConnectionEvents {
  public:
    explicit ConfiguratorConnectionEvents(CQZTFlexIOConfigurator& configurator)
        : configurator_(configurator) {}

    bool RegisterEventWindow(WindowHandle window) override;
    void UnregisterEventWindow(WindowHandle window) override;

  private:
    CQZTFlexIOConfigurator& configurator_;
};
