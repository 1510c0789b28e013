#include "flexio/ConfiguratorPlaybackControl.h"

#include "flexio/CQZTFlexIOConfigurator.h"

bool ConfiguratorPlaybackControl::OpenPlaybackFile(const std::string& config) {
    return configurator_.OpenPlaybackFile(config);
}

bool ConfiguratorPlaybackControl::ClosePlaybackFile() { return configurator_.ClosePlaybackFile(); }

bool ConfiguratorPlaybackControl::ControlPlayback(const std::string& command, std::string* value) {
    return configurator_.ControlPlayback(command, value);
}
