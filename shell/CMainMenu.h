#pragma once
// The frame's menu bar (menu 335, "Main Menu") and its keyboard shortcuts (accelerator table
// 334). Every item and shortcut reports its command id.

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class ViewToolCatalog;
class QMenuBar;
class QWidget;

class CMainMenu : public QObject {
    Q_OBJECT

  public:
    static constexpr int kMenuId = 335;
    static constexpr int kAcceleratorId = 334;

    struct Accelerator {
        QKeySequence keys;
        int command;
    };

    explicit CMainMenu(QObject* parent = nullptr);

    // Fills the menu bar with the menus and their items; the views' and tools' from the catalog.
    void LoadMenu(QMenuBar* menuBar, const ViewToolCatalog& catalog);
    // Adds the shortcuts to the window, active wherever the focus is inside it.
    void LoadAccelerators(QWidget* window);

    static const QList<Accelerator>& Accelerators();
    // The first menu item with the command, null when there is none.
    QAction* FindCommand(int command) const;

  Q_SIGNALS:
    void Command(int id);

  private:
    QAction* MakeAction(QObject* owner, const QString& caption, int command);
    template <typename Entries>
    void AddMenu(QMenuBar* menuBar, const char* caption, const Entries& entries);

    QList<QAction*> actions_;
};
