// Obsforge: converts receiver logs to RINEX. With switches it runs in batch mode, which never
// creates a QApplication and needs no display; without any it opens its dialog.

#include <iostream>

#include "converter/CObsforgeApp.h"

#ifdef OBSFORGE_DIALOG
#include <QApplication>
#include <clocale>

#include "converter/qt/CObsforgeDlg.h"
#include "platform/MessageRouter.h"
#include "platform/qt/QtMessageRouter.h"
#include "platform/qt/QtProfileStore.h"
#include "platform/qt/QtPrompter.h"

namespace {

int RunDialog(int argc, char* argv[]) {
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QtMessageRouter router;
    MessageRouter::SetInstance(&router);
    QtPrompter prompter;
    QtProfileStore profile(QtProfileStore::DefaultPath(QStringLiteral("Obsforge")));
    {
        CObsforgeDlg dialog(&profile, prompter, nullptr);
        dialog.exec();
    }
    MessageRouter::SetInstance(nullptr);
    return CObsforgeApp::kExitSuccess;
}

}  // namespace
#endif

int main(int argc, char* argv[]) {
#ifdef OBSFORGE_DIALOG
    if (argc <= 1) return RunDialog(argc, argv);
#endif
    CObsforgeApp app;
    return app.Run(argc, argv, std::cout);
}
