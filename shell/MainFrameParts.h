#pragma once

class CDockBarTools;
class CMainFrame;

// Builds what the main frame shows but does not know: the program's composition root creates
// the tools band's dialogs and the message views and tool dialogs, and registers them. The
// frame calls it at the two points of its creation where those parts are made.
class MainFrameParts {
  public:
    virtual ~MainFrameParts() = default;
    // While the tools band is made: its profile, logging and connection dialogs.
    virtual void CreateToolsBandDialogs(CMainFrame& frame, CDockBarTools& band) = 0;
    // After the title is set: every message view (AddView) and tool dialog (AddConfigDialog).
    virtual void CreateViewsAndTools(CMainFrame& frame) = 0;
};
