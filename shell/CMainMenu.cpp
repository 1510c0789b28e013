#include "shell/CMainMenu.h"

#include <QAction>
#include <QMenuBar>
#include <QWidget>
#include <vector>

#include "frameapi/CatalogIds.h"
#include "shell/ViewToolCatalog.h"

namespace {

struct MenuEntry {
    int command;  // 0: separator
    const char* caption;
};

struct MenuTable {
    const char* caption;
    std::initializer_list<MenuEntry> items;
};

using namespace CommandId;

// The menus before and after the three menus of the views and tools, which come from the catalog.
const MenuTable kLeadingMenus[] = {
    {"&File", {{kExit, "E&xit"}}},
};
const MenuTable kTrailingMenus[] = {
    {"&Toolbar Buttons",
     {{kUserGuide, "User Guide"},
      {kInputTerminal, "Input Terminal"},
      {kViewEditProfile, "View/Edit Profile"},
      {kDataLogging, "Data Logging"},
      {kConnections, "Connections"},
      {kPreferences, "Preferences"}}},
    {"&Windows", {{kStatusBar, "Status Bar"}, {kCloseAll, "Close All"}}},
    {"&Help",
     {{kUserGuide, "User Guide"},
      {kTechnicalReference, "Technical Reference Manual"},
      {0, nullptr},
      {kAbout, "&About..."}}},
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

void CMainMenu::LoadMenu(QMenuBar* menuBar, const ViewToolCatalog& catalog) {
    menuBar->setObjectName(QStringLiteral("Main Menu"));
    for (const MenuTable& table : kLeadingMenus) AddMenu(menuBar, table.caption, table.items);
    const auto& sections = ViewToolCatalog::Sections();
    for (int section = 0; section < int(sections.size()); ++section) {
        std::vector<MenuEntry> items;
        for (const ViewToolCatalog::Row* row : catalog.RowsOf(section))
            if (row->menuCommand != 0) items.push_back({row->menuCommand, row->menuCaption});
        AddMenu(menuBar, sections[section].menuCaption, items);
    }
    for (const MenuTable& table : kTrailingMenus) AddMenu(menuBar, table.caption, table.items);
}

template <typename Entries>
void CMainMenu::AddMenu(QMenuBar* menuBar, const char* caption, const Entries& entries) {
    QMenu* menu = menuBar->addMenu(QString::fromLatin1(caption));
    for (const MenuEntry& entry : entries) {
        if (entry.command == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = MakeAction(menu, QString::fromLatin1(entry.caption), entry.command);
        if (entry.command == kStatusBar) action->setCheckable(true);
        menu->addAction(action);
    }
}

const QList<CMainMenu::Accelerator>& CMainMenu::Accelerators() {
    static const QList<Accelerator> table = {
        {QKeySequence(Qt::Key_F1), kUserGuide},
        {QKeySequence(Qt::CTRL | Qt::Key_C), kEditCopy},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), kEditCopy},
        {QKeySequence(Qt::CTRL | Qt::Key_V), kEditPaste},
        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), kEditPaste},
        {QKeySequence(Qt::CTRL | Qt::Key_X), kEditCut},
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), kEditCut},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), kEditUndo},
        {QKeySequence(Qt::ALT | Qt::Key_Backspace), kEditUndo},
        {QKeySequence(Qt::Key_F6), kNextPane},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), kPreviousPane},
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
