#pragma once

#include <QString>

#include "message/BatteryState.h"

// What the dialogs and views tell the main frame's title and status panes; each goes through the
// application state.
class StatusPanes {
  public:
    virtual ~StatusPanes() = default;
    // The port's name in the title; whether it is active comes from the I/O layer's events.
    virtual void SetConnectedPort(const QString& port) = 0;
    // The connection dialog's line in the control-port pane.
    virtual void SetControlPortText(const QString& text) = 0;
    virtual void SetLogFile(const QString& path) = 0;
    virtual void SetBattery1Status(BatteryState state) = 0;
    virtual void SetBattery2Status(BatteryState state) = 0;
    virtual void SetFirmwareLoadActive(bool active) = 0;
};
