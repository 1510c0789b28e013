#pragma once
// The program's string table: texts addressed by numeric resource ids, as the menus, panes,
// task panel, toolbar and views name them.

#include <QString>

class CStringTable {
  public:
    // The text of the id, or an empty string when the table has none.
    static QString LoadString(int id);
    // The text after the last newline of the string (the whole string when it has none): the
    // short title that follows a longer description.
    static QString LoadTitle(int id);
};
