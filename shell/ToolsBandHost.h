#pragma once

// What the tools band's buttons ask of the window that holds the band.
class ToolsBandHost {
  public:
    virtual ~ToolsBandHost() = default;
    // A menu command, as the menu gives it.
    virtual void OnCommand(int id) = 0;
    // Shows the "Input Terminal" pane with the keyboard focus in its command edit.
    virtual void ShowTerminal() = 0;
    // Shows the connection dialog unless a playback is running.
    virtual void OnConnections() = 0;
};
