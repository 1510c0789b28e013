#include <QApplication>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/LiveRinexExitWait.h"
#include "app/TessaviewParts.h"
#include "app/TessaviewProgram.h"
#include "app/TessaviewServices.h"
#include "platform/LargeBlocksReturned.h"
#include "platform/ProgramInfoRequest.h"
#include "platform/ProgramVersion.h"
#include "platform/qt/QtPrompter.h"
#include "service/TessaviewNtripReport.h"
#include "service/TessaviewStartupRun.h"
#include "app/TessaviewHistory.h"
#include "platform/qt/QtRepeatingTimer.h"
#include "webapi/TessaviewWeb.h"
#include "webapi/WebSessionApis.h"
#include "webapi/WebGateMaker.h"
#include "shell/CMainFrame.h"

namespace {

constexpr const char* kHelpStart =
    "Usage: tessaview [OPTION]... [QT-OPTION]...\n"
    "The interactive utility for GNSS receivers: connects over serial, USB, Bluetooth serial\n"
    "or TCP/UDP, shows the receiver's messages live, configures it, logs and plays back its\n"
    "output, converts logs and uploads firmware.\n"
    "\n"
    "  -h, --help                  show this help and exit\n"
    "      --version               show the version and exit\n";

constexpr const char* kHelpEnd =
    "\n"
    "Qt's own options, such as -platform offscreen, are taken as well.\n"
    "TESSAVIEW_GRAB=FILE.png saves a picture of the main window after start-up and quits.\n"
    "See tessaview(1).\n";

// The switches of ours, read before Qt; empty after a bad one, which is told on stderr.
std::optional<TessaviewStartup> ReadCommandLine(int argc, char* argv[]) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::optional<std::string> password;
    if (const char* variable = std::getenv(TessaviewCommandLine::kPasswordVariable)) password = variable;
    std::optional<std::string> serverPassword;
    if (const char* variable = std::getenv(NtripServerSettings::kPasswordVariable)) serverPassword = variable;
    const TessaviewCommandLine::Result result = TessaviewCommandLine::Parse(arguments, password, CommandLineDialect::kWindowed, serverPassword);
    if (!result.startup) {
        std::fprintf(stderr, "tessaview: %s\n%s\n", result.error.c_str(), TessaviewCommandLine::kUsageHint);
        return std::nullopt;
    }
    TessaviewCommandLine::HidePasswords(argc, argv);
    return result.startup;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Answered before Qt starts, so they need no display.
    switch (FindProgramInfoRequest(argc, argv)) {
        case ProgramInfoRequest::kHelp:
            std::fputs(kHelpStart, stdout);
            std::fputs(TessaviewCommandLine::HelpText(CommandLineDialect::kWindowed).c_str(), stdout);
            std::fputs(kHelpEnd, stdout);
            return 0;
        case ProgramInfoRequest::kVersion:
            std::printf("tessaview %s\n", kProgramVersion);
            return 0;
        case ProgramInfoRequest::kNone:
            break;
    }
    // Before Qt takes its own switches out; shown on the web page without any password.
    const WebConfigEntries configuration =
        WebServiceConfigOf(std::vector<std::string>(argv + 1, argv + argc), CommandLineDialect::kWindowed);
    const std::optional<TessaviewStartup> startup = ReadCommandLine(argc, argv);
    // A bad argument ends the program before any window opens.
    if (!startup) return 2;
    KeepLargeBlocksReturned();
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
        TessaviewSessions& sessions = parts.Sessions();
        QtRepeatingTimer webTick;
        TessaviewWeb web(services.Router(), services.Model(), sessions.Connection(), sessions.ReceiverPort(),
                         services.History().Live(), webTick, sessions.SteadyTime(),
                         MakeWebGate(sessions.SteadyTime()),
                         {"tessaview", kProgramVersion, configuration,
                          [](const std::string& line) { std::fprintf(stderr, "tessaview: %s\n", line.c_str()); }});
        WebSessionApis webApis(services.Router(), web,
                               {sessions.Base(), sessions.Share(), sessions.Logging(), sessions.LiveRinex(),
                                sessions.SteadyTime()},
                               *startup);
        if (const std::string line = webApis.RestoreKeptPosition(); !line.empty())
            std::fprintf(stderr, "tessaview: %s\n", line.c_str());
        // A client asked for here tells its states and failures on the shell it was asked from,
        // and on the web page.
        std::optional<TessaviewNtripReport> ntripReport;
        if (startup->ntrip)
            ntripReport.emplace(sessions.Ntrip().Client(), [&web](const std::string& line) {
                std::fprintf(stderr, "tessaview: %s\n", line.c_str());
                web.AddLine(line);
            });
        TessaviewStartupRun startupRun(*startup, sessions.Connection(), sessions.Ntrip().Client(),
                                       sessions.Ntrip().StartupSourcetableFetch(), sessions.Share(),
                                       sessions.Gpsd(), prompter, app.GetMainWnd()->GetTitle().toStdString());
        startupRun.SetBaseStation(sessions.Base());
        startupRun.SetWeb(web);
        startupRun.Begin();
        // TESSAVIEW_GRAB=<file.png>: saves a picture of the main window after start-up and exits.
        if (const char* grab = std::getenv("TESSAVIEW_GRAB")) {
            const QString path = QString::fromLocal8Bit(grab);
            QTimer::singleShot(4500, &app.App(), [&app, path] {
                app.GetMainWnd()->grab().save(path);
                app.GetMainWnd()->close();
            });
        }
        result = qtApp.exec();
        WaitForLiveRinex(sessions.LiveRinex());
    }
    const int exitResult = app.ExitInstance();
    return result != 0 ? result : exitResult;
}
