#include "flexio/ConfiguratorConnectionEvents.h"

#include "flexio/FlexIOConfiguratorState.h"

bool ConfiguratorConnectionEvents::RegisterEventWindow(WindowHandle window) {
    return state_.RegisterEventWindow(window);
}

void ConfiguratorConnectionEvents::UnregisterEventWindow(WindowHandle window) {
    state_.UnregisterEventWindow(window);
}
