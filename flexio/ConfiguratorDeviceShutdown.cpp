#include "flexio/ConfiguratorDeviceShutdown.h"

#include "flexio/ConfiguratorPlaybackControl.h"
#include "flexio/FlexIOChannel.h"
#include "flexio/FlexIOEthernetInput.h"

void ConfiguratorDeviceShutdown::CloseAllDevices() {
    if (playback_.IsPlaybackFileOpen()) playback_.ClosePlaybackFile();
    if (ethernet_.IsOpen()) ethernet_.Close();
    for (FlexIOChannel& each : channels_) {
        if (each.IsSerialInputOpen()) each.CloseSerialInput();
        if (each.IsLogFileOpen()) each.CloseLogFile();
    }
}
