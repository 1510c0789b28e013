#include <QApplication>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "app/TessaviewParts.h"
#include "app/TessaviewProgram.h"
#include "app/TessaviewServices.h"
#include "platform/ProgramInfoRequest.h"
#include "platform/ProgramVersion.h"
#include "platform/qt/QtPrompter.h"
#include "shell/CMainFrame.h"

namespace {

constexpr const char* kHelp =
    "Usage: tessaview [OPTION]... [QT-OPTION]...\n"
    "The interactive utility for GNSS receivers: connects over serial, USB, Bluetooth serial\n"
    "or TCP/UDP, shows the receiver's messages live, configures it, logs and plays back its\n"
    "output, converts logs and uploads firmware.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Qt's own options, such as -platform offscreen, are taken as well.\n"
    "TESSAVIEW_GRAB=FILE.png saves a picture of the main window after start-up and quits.\n"
    "See tessaview(1).\n";

}  // namespace

int main(int argc, char* argv[]) {
    // Answered before Qt starts, so they need no display.
    switch (FindProgramInfoRequest(argc, argv)) {
        case ProgramInfoRequest::kHelp:
            std::fputs(kHelp, stdout);
            return 0;
        case ProgramInfoRequest::kVersion:
            std::printf("tessaview %s\n", kProgramVersion);
            return 0;
        case ProgramInfoRequest::kNone:
            break;
    }
    QApplication qtApp(argc, argv);
    // Ties the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.korvextechnology.Tessaview"));
    // Qt takes the locale from the environment; commands, dumps and RINEX need '.' decimals.
    std::setlocale(LC_NUMERIC, "C");

    QtPrompter prompter;
    TessaviewServices services(prompter);
    TessaviewParts parts(services);
    TessaviewProgram app(services.Windows(), services.Io(), parts.Sessions(), nullptr, &parts);
    int result = 1;
    if (app.InitInstance()) {
        // TESSAVIEW_GRAB=<file.png>: saves a picture of the main window after start-up and exits.
        if (const char* grab = std::getenv("TESSAVIEW_GRAB")) {
            const QString path = QString::fromLocal8Bit(grab);
            QTimer::singleShot(4500, &app.App(), [&app, path] {
                app.GetMainWnd()->grab().save(path);
                app.GetMainWnd()->close();
            });
        }
        result = qtApp.exec();
    }
    const int exitResult = app.ExitInstance();
    return result != 0 ? result : exitResult;
}
