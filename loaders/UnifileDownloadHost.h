#pragma once
// What the multi-image download asks of its dialog beyond a loader's: the network link, the
// window title, the image check boxes and the main window's firmware-load flag.
// LoaderHost is a virtual base, so one dialog can be both hosts.

#include <string>

#include "loaders/LoaderHost.h"

class UnifileDownloadHost : public virtual LoaderHost {
  public:
    // Sends a command on the network input.
    virtual bool SendEthernetCommand(const std::string& text) = 0;
    virtual bool CloseEthernetPort() = 0;
    // The main window's kept settings of the network input.
    virtual std::string EthernetSettings() const = 0;
    virtual bool OpenEthernetPort(const std::string& settings) = 0;
    virtual void SetWindowTitle(const std::string& title) = 0;
    virtual void SetBoxText(int box, const std::string& text) = 0;
    virtual void SetFirmwareLoadActive(bool active) = 0;
};
