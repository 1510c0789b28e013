#pragma once

#include <QDialog>
#include <functional>
#include <map>

#include "config/ReceiverPortSettings.h"
#include "shell/MainFrameParts.h"
#include "shell/ViewToolCatalog.h"

class QWidget;
class TabbedView;

// The program's composition: one maker per view and tool dialog of the catalog that is built,
// called in catalog order when the frame is made. A view's maker gets the message tab host as
// the view's parent; a tool's maker gets the frame (its dialogs' parent), and the playback
// dialog's maker also registers it with SetPlaybackStateSource. Rows without a maker are not
// built yet and are simply left out.
class TessaviewParts final : public MainFrameParts {
  public:
    using ViewMaker = std::function<TabbedView*(QWidget* tabHost)>;
    using ToolMaker = std::function<QDialog*(CMainFrame& frame)>;

    // With the makers of every view and tool dialog of the catalog.
    TessaviewParts();
    // The makers hold on to this object.
    TessaviewParts(const TessaviewParts&) = delete;
    TessaviewParts& operator=(const TessaviewParts&) = delete;

    // Replaces or adds the maker of a catalog row.
    void SetViewMaker(int viewId, ViewMaker maker);
    void SetToolMaker(int toolId, ToolMaker maker);

    void CreateToolsBandDialogs(CMainFrame& frame, CDockBarTools& band) override;
    void CreateViewsAndTools(CMainFrame& frame) override;

  private:
    // The tool dialogs that talk to the receiver: almanac, quick start, navigation modes, radio, batteries.
    void AddReceiverDialogs();

    // The program's one record of the serial port the connection dialog opened.
    ReceiverPortSettings receiverPort_;
    std::map<int, ViewMaker> viewMakers_;
    std::map<int, ToolMaker> toolMakers_;
};
