#pragma once
// Subscribing a test's window to one input of the I/O configurator, through its receiver link by
// device id, as the model's feed does. Each does nothing, returning false, while its input is closed.

#include <string>

#include "flexio/CQZTFlexIOConfigurator.h"

bool SubscribeToSerialInput(CQZTFlexIOConfigurator& io, const std::string& name, WindowHandle window, int channel);
bool UnsubscribeFromSerialInput(CQZTFlexIOConfigurator& io, const std::string& name, WindowHandle window,
                                int channel);
bool SubscribeToPlaybackFile(CQZTFlexIOConfigurator& io, const std::string& name, WindowHandle window);
bool UnsubscribeFromPlaybackFile(CQZTFlexIOConfigurator& io, const std::string& name, WindowHandle window);
bool SubscribeToEthernetInput(CQZTFlexIOConfigurator& io, const std::string& name, WindowHandle window);
bool UnsubscribeFromEthernetInput(CQZTFlexIOConfigurator& io, const std::string& name, WindowHandle window);
