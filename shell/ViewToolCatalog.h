#pragma once

#include <QPixmap>
#include <QString>
#include <vector>

#include "shell/ViewCatalogEntry.h"

// One row per message view and tool dialog of the main window, in creation order (the views the
// program describes, then the tool dialogs): where its menu command sits, which "Views" pane item
// opens it, and what it is registered under. The menu's three target menus, the pane's groups
// and items, the frame's command targets and the task panel's images all come from here.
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
        const char* className;    // what the program builds for the row
        int targetId;             // view id, or the tool id the dialog is registered under
        int section;              // index into Sections(); -1: neither in a menu nor in the pane
        int menuCommand;          // 0 with no menu item
        const char* menuCaption;  // also the "Views" pane item's caption
        int taskItem;             // 0 with no "Views" pane item
        int imageId;              // tools: the image id of the registration; views: -1
        const char* title;        // views: a description, then the tab title after a newline; tools: null
        QPixmap (*icon)();        // the item's image; null for a tool shown with the shell's artwork of its item
    };

    // The views' rows from their entries, in order, then the tool dialogs'.
    explicit ViewToolCatalog(const std::vector<ViewCatalogEntry>& views);

    static const std::vector<Section>& Sections();
    const std::vector<Row>& Rows() const { return rows_; }
    // The row whose menu command or task item is id; null when none.
    const Row* FindByCommand(int command) const;
    const Row* FindByTaskItem(int item) const;
    const Row* FindByTarget(Kind kind, int targetId) const;
    // The rows of one section, in order.
    std::vector<const Row*> RowsOf(int section) const;
    // The ids of the task panel's images: every item's, and those of the artwork's strip that belong to none.
    std::vector<int> TaskImageStrip() const;
    // The image of an id of the strip.
    QPixmap TaskImage(int id) const;
    // The view's tab title (its title after the last newline); empty for an id no view row has.
    QString ViewTabTitle(int viewId) const;

  private:
    std::vector<Row> rows_;
};
