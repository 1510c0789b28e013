#include "loaders/ConfiguratorPortLink.h"

#include "flexio/CQZTFlexIOConfigurator.h"

namespace {

constexpr int kChannel = CQZTFlexIOConfigurator::kReceiverChannel;

}  // namespace

bool ConfiguratorPortLink::Reconfigure(const std::string& config, int baud) {
    if (!configurator_.ReconfigureSerialInput(config, kChannel)) return false;
    currentBaud_ = baud;
    return true;
}

bool ConfiguratorPortLink::Close() { return configurator_.CloseSerialInput(kChannel); }

bool ConfiguratorPortLink::Open(const std::string& config) {
    return configurator_.OpenSerialInput(config, true, kChannel);
}
