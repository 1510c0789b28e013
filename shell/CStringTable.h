#pragma once
// The program's string table: texts addressed by numeric resource ids, as the panes, the task
// panel's groups, the toolbar and the tool dialogs name them (the views' texts are in their catalog rows).

#include <QString>

class CStringTable {
  public:
    // The text of the id, or an empty string when the table has none.
    static QString LoadString(int id);
};
