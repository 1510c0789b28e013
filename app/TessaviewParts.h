#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <vector>

#include "shell/MainFrameParts.h"
#include "shell/ViewToolCatalog.h"

class QWidget;
class TabbedView;

// The program's composition: one maker per view and tool dialog of the catalog that is built,
// called in catalog order when the frame is made. A view's maker gets the message tab host as
// the view's parent and the frame it reports to; a tool's maker gets the frame (its dialogs'
// parent), and the playback
// dialog's maker also registers it with SetPlaybackStateSource. Rows without a maker are not
// built yet and are simply left out.
class TessaviewParts final : public MainFrameParts {
  public:
    using ViewMaker = std::function<TabbedView*(QWidget* tabHost, CMainFrame& frame)>;
    using ToolMaker = std::function<QDialog*(CMainFrame& frame)>;

    // With the makers of everything built so far.
    TessaviewParts();

    // Replaces or adds the maker of a catalog row.
    void SetViewMaker(int viewId, ViewMaker maker);
    void SetToolMaker(int toolId, ToolMaker maker);

    // The catalog rows that have no maker, in catalog order.
    std::vector<const ViewToolCatalog::Row*> NotBuiltYet() const;

    void CreateToolsBandDialogs(CMainFrame& frame, CDockBarTools& band) override;
    void CreateViewsAndTools(CMainFrame& frame) override;

  private:
    // The tool dialogs that talk to the receiver: almanac, quick start, navigation modes, radio, batteries.
    void AddReceiverDialogs();

    std::map<int, ViewMaker> viewMakers_;
    std::map<int, ToolMaker> toolMakers_;
};
