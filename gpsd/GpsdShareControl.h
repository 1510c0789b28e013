#pragma once
// What a window starts, stops and shows of the program's gpsd server.

#include <string>

#include "gpsd/GpsdServer.h"
#include "streamshare/StreamShareStatus.h"

class GpsdShareControl {
  public:
    virtual ~GpsdShareControl() = default;
    // Listens now; false with the reason for the user in *error. A running server is stopped first.
    virtual bool Start(const GpsdServerSettings& settings, std::string* error) = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    virtual StreamShareStatus Status() const = 0;
    // What the server was last started with.
    virtual const GpsdServerSettings& Settings() const = 0;
};
