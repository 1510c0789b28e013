#include "flexio/ConfiguratorConnectionEvents.h"

#include "flexio/CQZTFlexIOConfigurator.h"

bool ConfiguratorConnectionEvents::RegisterEventWindow(WindowHandle window) {
    return configurator_.RegisterEventWindow(window);
}

void ConfiguratorConnectionEvents::UnregisterEventWindow(WindowHandle window) {
    configurator_.UnregisterEventWindow(window);
}
