#pragma once
// Closes every device of the I/O layer, so no packet is on its way to a window while the windows
// are destroyed.

class DeviceShutdown {
  public:
    virtual ~DeviceShutdown() = default;
    virtual void CloseAllDevices() = 0;
};
