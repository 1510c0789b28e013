#pragma once

#include <vector>

#include "shell/ViewCatalogEntry.h"

class CDockBarTools;
class CMainFrame;

// Builds what the main frame shows but does not know: the program's composition root creates
// the tools band's dialogs and the message views and tool dialogs, and registers them. The
// frame calls it at the two points of its creation where those parts are made.
class MainFrameParts {
  public:
    virtual ~MainFrameParts() = default;
    // What the frame shows of the program's message views, in creation order.
    virtual std::vector<ViewCatalogEntry> Views() const = 0;
    // While the tools band is made: its profile, logging and connection dialogs.
    virtual void CreateToolsBandDialogs(CMainFrame& frame, CDockBarTools& band) = 0;
    // After the title is set: every message view (AddView) and tool dialog (AddConfigDialog).
    virtual void CreateViewsAndTools(CMainFrame& frame) = 0;
};
