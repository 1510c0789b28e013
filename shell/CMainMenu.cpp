#include "shell/CMainMenu.h"

#include <QAction>
#include <QMenuBar>
#include <QWidget>

namespace {

struct MenuEntry {
    int command;  // 0: separator
    const char* caption;
};

struct MenuTable {
    const char* caption;
    std::initializer_list<MenuEntry> items;
};

const MenuTable kMenus[] = {
    {"&File", {{57665, "E&xit"}}},
    {"Detailed &Views",
     {{32880, "Position, Velocity, Time"},
      {32881, "Helioray"},
      {32873, "Channel Status"},
      {32874, "Measurements"},
      {32866, "Receiver Options"},
      {32876, "Skyplot"},
      {32875, "NMEA"},
      {32877, "View Raw Data"}}},
    {"&Post Processing",
     {{32871, "Data Parsing"}, {32829, "Simulation"}, {32828, "Almanac"}, {32830, "RINEX File Processing"}}},
    {"Receiver &Setup",
     {{32822, "Helioray QuickStart"},
      {32823, "Navigation Modes"},
      {32824, "Configure KM-7410 Radio"},
      {32825, "Monitor KM-7410 Batteries"}}},
    {"&Toolbar Buttons",
     {{32847, "User Guide"},
      {32869, "Input Terminal"},
      {32867, "View/Edit Profile"},
      {32870, "Data Logging"},
      {32865, "Connections"},
      {32864, "Preferences"}}},
    {"&Windows", {{59393, "Status Bar"}, {32831, "Close All"}}},
    {"&Help",
     {{32847, "User Guide"}, {32878, "Technical Reference Manual"}, {0, nullptr}, {57664, "&About..."}}},
};

}  // namespace

CMainMenu::CMainMenu(QObject* parent) : QObject(parent) {}

QAction* CMainMenu::MakeAction(QObject* owner, const QString& caption, int command) {
    auto* action = new QAction(caption, owner);
    action->setData(command);
    action->setObjectName(QStringLiteral("Command%1").arg(command));
    connect(action, &QAction::triggered, this, [this, command] { emit Command(command); });
    actions_.append(action);
    return action;
}

void CMainMenu::LoadMenu(QMenuBar* menuBar) {
    menuBar->setObjectName(QStringLiteral("Main Menu"));
    for (const MenuTable& table : kMenus) {
        QMenu* menu = menuBar->addMenu(QString::fromLatin1(table.caption));
        for (const MenuEntry& entry : table.items) {
            if (entry.command == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = MakeAction(menu, QString::fromLatin1(entry.caption), entry.command);
            if (entry.command == 59393) action->setCheckable(true);
            menu->addAction(action);
        }
    }
}

const QList<CMainMenu::Accelerator>& CMainMenu::Accelerators() {
    static const QList<Accelerator> table = {
        {QKeySequence(Qt::Key_F1), 32847},
        {QKeySequence(Qt::CTRL | Qt::Key_C), 57634},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), 57634},
        {QKeySequence(Qt::CTRL | Qt::Key_V), 57637},
        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), 57637},
        {QKeySequence(Qt::CTRL | Qt::Key_X), 57635},
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), 57635},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), 57643},
        {QKeySequence(Qt::ALT | Qt::Key_Backspace), 57643},
        {QKeySequence(Qt::Key_F6), 57680},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), 57681},
    };
    return table;
}

void CMainMenu::LoadAccelerators(QWidget* window) {
    for (const Accelerator& accelerator : Accelerators()) {
        QAction* action = MakeAction(window, QString(), accelerator.command);
        action->setObjectName(QStringLiteral("Accelerator%1").arg(accelerator.keys.toString()));
        action->setShortcut(accelerator.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
    }
}

QAction* CMainMenu::FindCommand(int command) const {
    for (QAction* action : actions_)
        if (action->data().toInt() == command && !action->text().isEmpty()) return action;
    return nullptr;
}
