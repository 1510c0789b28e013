// Obsforge's window: the obsforge program starts it when it is given no switches.

#include <QApplication>
#include <clocale>

#include "converter/CObsforgeApp.h"
#include "converter/qt/CObsforgeDlg.h"
#include "platform/qt/QtMessageRouter.h"
#include "platform/qt/QtProfileStore.h"
#include "platform/qt/QtPrompter.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Ties the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.korvextechnology.Obsforge"));
    std::setlocale(LC_NUMERIC, "C");
    QtMessageRouter router;
    QtPrompter prompter;
    QtProfileStore profile(QtProfileStore::DefaultPath(QStringLiteral("Obsforge")));
    CObsforgeDlg dialog(router, &profile, prompter, nullptr);
    dialog.exec();
    return CObsforgeApp::kExitSuccess;
}
