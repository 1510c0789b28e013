#include "flexio/ConfiguratorDeviceShutdown.h"

#include "flexio/CQZTFlexIOConfigurator.h"

void ConfiguratorDeviceShutdown::CloseAllDevices() {
    CQZTFlexIOConfigurator& io = configurator_;
    if (io.Playback().IsPlaybackFileOpen()) io.Playback().ClosePlaybackFile();
    if (io.Ethernet().IsOpen()) io.Ethernet().Close();
    for (int channel = 0; channel < CQZTFlexIOConfigurator::kChannels; ++channel) {
        FlexIOChannel& each = io.Channel(channel);
        if (each.IsSerialInputOpen()) each.CloseSerialInput();
        if (each.IsLogFileOpen()) each.CloseLogFile();
    }
}
