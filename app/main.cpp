#include <QApplication>
#include <QTimer>
#include <clocale>
#include <cstdlib>

#include "app/TessaviewParts.h"
#include "app/TessaviewServices.h"
#include "platform/qt/QtPrompter.h"
#include "shell/CMainFrame.h"
#include "shell/CTessaviewApp.h"

int main(int argc, char* argv[]) {
    QApplication qtApp(argc, argv);
    // Qt takes the locale from the environment; commands, dumps and RINEX need '.' decimals.
    std::setlocale(LC_NUMERIC, "C");

    QtPrompter prompter;
    TessaviewServices services;
    TessaviewParts parts(services.Io(), services.SkyPlotTable(), prompter);
    CTessaviewApp app(nullptr, &parts, services.Io(), prompter);
    int result = 1;
    if (app.InitInstance()) {
        // TESSAVIEW_GRAB=<file.png>: saves a picture of the main window after start-up and exits.
        if (const char* grab = std::getenv("TESSAVIEW_GRAB")) {
            const QString path = QString::fromLocal8Bit(grab);
            QTimer::singleShot(4500, &app, [&app, path] {
                app.GetMainWnd()->grab().save(path);
                app.GetMainWnd()->close();
            });
        }
        result = qtApp.exec();
    }
    const int exitResult = app.ExitInstance();
    return result != 0 ? result : exitResult;
}
