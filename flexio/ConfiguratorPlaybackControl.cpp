#include "flexio/ConfiguratorPlaybackControl.h"

#include "flexio/CQZTFlexIOConfigurator.h"

bool ConfiguratorPlaybackControl::OpenPlaybackFile(const std::string& config) {
    return configurator_.OpenPlaybackFile(config);
}

bool ConfiguratorPlaybackControl::ClosePlaybackFile() { return configurator_.ClosePlaybackFile(); }

bool ConfiguratorPlaybackControl::ControlPlayback(const std::string& command, std::string* value) {
    return configurator_.ControlPlayback(command, value);
}

bool ConfiguratorPlaybackControl::SubscribeToPlaybackFile(const std::string& name, WindowHandle window) {
    return configurator_.SubscribeToPlaybackFile(name, window);
}

bool ConfiguratorPlaybackControl::UnsubscribeFromPlaybackFile(const std::string& name, WindowHandle window) {
    return configurator_.UnsubscribeFromPlaybackFile(name, window);
}
