#pragma once

#include <vector>

// One row per message view and tool dialog of the main window, in creation order: where its
// menu command sits, which "Views" pane item opens it, and what it is registered under. The
// menu's three target menus, the pane's groups and items, the frame's command targets and the
// task panel's image strip all come from here, so a new view or tool is one row.
class ViewToolCatalog {
  public:
    enum class Kind { View, Tool };

    // A menu of the menu bar that is also a group of the "Views" pane.
    struct Section {
        const char* menuCaption;
        int groupCaptionId;
    };

    struct Row {
        Kind kind;
        const char* className;  // what the program builds for the row
        int targetId;           // view id, or the tool id the dialog is registered under
        int section;            // index into Sections(); -1: neither in a menu nor in the pane
        int menuCommand;        // 0 with no menu item
        const char* menuCaption;
        int taskItem;  // 0 with no "Views" pane item
        int imageId;   // tools: the image id of the registration; views: -1
    };

    static const std::vector<Section>& Sections();
    static const std::vector<Row>& Rows();
    // The row whose menu command or task item is id; null when none.
    static const Row* FindByCommand(int command);
    static const Row* FindByTaskItem(int item);
    static const Row* FindByTarget(Kind kind, int targetId);
    // The rows of one section, in order.
    static std::vector<const Row*> RowsOf(int section);
    // The task panel's image strip, in registration order.
    static const std::vector<int>& TaskImageStrip();
};
