#pragma once

#include <QString>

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
    // Battery states as the battery replies give them: 0 good, 1 not installed, -1 replace, 2 running down.
    virtual void SetBattery1Status(int state) = 0;
    virtual void SetBattery2Status(int state) = 0;
    virtual void SetFirmwareLoadActive(bool active) = 0;
};
