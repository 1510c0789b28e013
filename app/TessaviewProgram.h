#pragma once

#include <memory>

#include "platform/ProfileStore.h"
#include "shell/AppState.h"
#include "shell/CTessaviewApp.h"

class CMainFrame;
class CQZTFlexIOConfigurator;
class ConnectionStateAdapter;
class MainFrameParts;
class Prompter;

// The program's start and end: the profile store and the application state are made here and
// handed to the application object, which shows them in the main frame; once the frame is up,
// the I/O layer's connection events update the state through a ConnectionStateAdapter until the
// frame is gone.
class TessaviewProgram {
  public:
    // profile null: the per-user INI file of the program. parts: the program's views and dialogs
    // (null: none), io: the program's I/O layer and prompter: its message boxes, all outliving
    // the program object.
    TessaviewProgram(std::unique_ptr<ProfileStore> profile, MainFrameParts* parts, CQZTFlexIOConfigurator& io,
                     Prompter& prompter);
    ~TessaviewProgram();
    TessaviewProgram(const TessaviewProgram&) = delete;
    TessaviewProgram& operator=(const TessaviewProgram&) = delete;

    // Creates and shows the main frame, then lets the connection events reach the state. The
    // window-message router is installed before. False ends the program.
    bool InitInstance();
    // Closes every device and destroys the frame, then stops taking connection events.
    int ExitInstance();

    CMainFrame* GetMainWnd() const { return app_.GetMainWnd(); }
    CTessaviewApp& App() { return app_; }
    AppState& GetAppState() { return state_; }
    ProfileStore& GetProfileStore() { return *profile_; }

  private:
    std::unique_ptr<ProfileStore> profile_;
    AppState state_;
    CQZTFlexIOConfigurator& io_;
    CTessaviewApp app_;
    std::unique_ptr<ConnectionStateAdapter> connectionState_;
};
