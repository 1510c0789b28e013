#pragma once

// The application's own commands, which the frame's menu and the tools band reach.
class AppCommands {
  public:
    virtual ~AppCommands() = default;
    virtual void OnAppAbout() = 0;
    virtual void OnUserGuide() = 0;
    virtual void OnTechnicalReference() = 0;
};
