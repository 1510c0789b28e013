#pragma once
// The port the multi-image download runs on: a loader's, and the network input it sends on,
// closes and re-opens with the main window's kept settings when the receiver's restart breaks it.

#include <string>

#include "loaders/LoaderPort.h"

class UnifileLink : public LoaderLink {
  public:
    // Sends a command on the network input.
    virtual bool SendEthernetCommand(const std::string& text) = 0;
    virtual bool CloseEthernetPort() = 0;
    // The main window's kept settings of the network input.
    virtual std::string EthernetSettings() const = 0;
    virtual bool OpenEthernetPort(const std::string& settings) = 0;
};
