// Obsforge's window: the obsforge program starts it when it is given no switches, or with
// --dialog and the logs to list, which it passes on as this program's arguments.

#include <QApplication>
#include <clocale>

#include "converter/CObsforgeApp.h"
#include "converter/qt/CObsforgeDlg.h"
#include "platform/qt/QtMessageRouter.h"
#include "platform/qt/QtProfileStore.h"
#include "platform/qt/QtPrompter.h"
#include "quality/QualityCheckJob.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Ties the window to its menu entry and icon: the desktop file's name on Wayland, the window
    // class (the entry's StartupWMClass) on X11, whatever name the program was started under.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.korvextechnology.Obsforge"));
    QCoreApplication::setApplicationName(QString::fromLatin1(CObsforgeDlg::kWindowClass));
    std::setlocale(LC_NUMERIC, "C");
    QtMessageRouter router;
    QtPrompter prompter;
    QtProfileStore profile(QtProfileStore::DefaultPath(QStringLiteral("Obsforge")));
    CObsforgeDlg dialog(router, &profile, prompter, nullptr);
    dialog.AddQualityPage(QualityEngine::Program());
    // The window library has taken its own options out of the arguments by now.
    dialog.OpenWithLogs(QCoreApplication::arguments().mid(1));
    dialog.exec();
    return CObsforgeApp::kExitSuccess;
}
