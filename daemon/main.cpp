// tessaviewd: the receiver's sessions without a window, as a service, on a loop of its own
// (ServiceLoop): no GUI library is linked, so it starts with no display and stays small.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "daemon/ServiceBaseReport.h"
#include "daemon/ServiceConfigFile.h"
#include "daemon/ServiceLoop.h"
#include "daemon/ServiceLoopRouter.h"
#include "daemon/ServiceLoopTimer.h"
#include "daemon/ServiceNotifier.h"
#include "daemon/ServiceRun.h"
#include "daemon/ServiceSignals.h"
#include "daemon/StderrPrompter.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "ntrip/SecretText.h"
#include "platform/ProgramInfoRequest.h"
#include "platform/ProgramVersion.h"
#include "platform/SteadyClock.h"
#include "service/ReceiverServices.h"
#include "service/ReceiverSessions.h"
#include "service/TessaviewNtripReport.h"
#include "service/TessaviewStartupRun.h"
#include "webapi/TessaviewWeb.h"
#include "webapi/WebGateMaker.h"
#include "webapi/WebSessionApis.h"

namespace {

constexpr const char* kProgram = "tessaviewd";
constexpr const char* kUsageHint = "Try 'tessaviewd --help' for more information.";

constexpr const char* kHelpStart =
    "Usage: tessaviewd --port PORT|--tcp HOST:PORT|--udp HOST:PORT [OPTION]...\n"
    "Tessaview without windows, as a service: connects to the receiver, logs its stream,\n"
    "feeds it NTRIP corrections, shares its stream over TCP, serves gpsd's protocol and a\n"
    "web page, and makes the receiver an RTK base; opens the receiver again when it is lost.\n"
    "\n"
    "  -h, --help                  show this help and exit\n"
    "      --version               show the version and exit\n"
    "      --config FILE           read the switches from FILE as KEY=value lines\n"
    "                              (port=/dev/ttyUSB0); a switch given here wins\n";

constexpr const char* kHelpEnd =
    "\n"
    "SIGTERM and SIGINT stop it once the log is closed; SIGHUP opens the log file again\n"
    "(or tries a log that could not be written again, as it does every minute).\n"
    "Under systemd (Type=notify) it tells READY=1 once the receiver answered, its status,\n"
    "and feeds the watchdog. Exit status: 0 stopped, 1 failed or lost the receiver with\n"
    "--exit-on-loss, 2 bad arguments. See tessaviewd(1).\n";

// One line per entry, as the journal keeps them: a text's own line breaks (the logging run ends
// its lines with one) become spaces. A line may repeat an address the user gave (a port that
// would not open): its password never shows. Empty for a text of nothing but spaces.
std::string ServiceLine(const std::string& text) {
    std::string line = WithoutUrlPasswords(text);
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

void PrintLine(const std::string& text) {
    const std::string line = ServiceLine(text);
    if (!line.empty()) std::fprintf(stderr, "%s: %s\n", kProgram, line.c_str());
}

// The switches from the command line and the configuration file, those as arguments in *merged;
// empty after a bad one, which is told on stderr.
std::optional<TessaviewStartup> ReadCommandLine(int argc, char* argv[], std::vector<std::string>* mergedArguments) {
    const ServiceConfigFile::Result merged =
        ServiceConfigFile::Merge(std::vector<std::string>(argv + 1, argv + argc));
    std::string error = merged.error;
    std::optional<TessaviewStartup> startup;
    if (merged.arguments) {
        std::optional<std::string> password;
        if (const char* variable = std::getenv(TessaviewCommandLine::kPasswordVariable)) password = variable;
        std::optional<std::string> serverPassword;
        if (const char* variable = std::getenv(NtripServerSettings::kPasswordVariable))
            serverPassword = variable;
        TessaviewCommandLine::Result result = TessaviewCommandLine::Parse(
            *merged.arguments, password, CommandLineDialect::kService, serverPassword);
        startup = std::move(result.startup);
        error = result.error;
        *mergedArguments = *merged.arguments;
    }
    if (!startup) {
        std::fprintf(stderr, "%s: %s\n%s\n", kProgram, error.c_str(), kUsageHint);
        return std::nullopt;
    }
    TessaviewCommandLine::HidePasswords(argc, argv);
    return startup;
}

}  // namespace

int main(int argc, char* argv[]) {
    // First of all, so a stop asked for at once is taken as any other; the threads inherit it.
    const ServiceSignals signalWatch;
    switch (FindProgramInfoRequest(argc, argv)) {
        case ProgramInfoRequest::kHelp:
            std::fputs(kHelpStart, stdout);
            std::fputs(TessaviewCommandLine::HelpText(CommandLineDialect::kService).c_str(), stdout);
            std::fputs(kHelpEnd, stdout);
            return 0;
        case ProgramInfoRequest::kVersion:
            std::printf("%s %s\n", kProgram, kProgramVersion);
            return 0;
        case ProgramInfoRequest::kNone:
            break;
    }
    std::vector<std::string> arguments;
    const std::optional<TessaviewStartup> startup = ReadCommandLine(argc, argv, &arguments);
    if (!startup) return 2;
    if (signalWatch.Descriptor() < 0) {
        PrintLine("cannot watch for signals: " + signalWatch.Error());
        return 1;
    }
    // The journal gets each line as it is written.
    std::setvbuf(stderr, nullptr, _IOLBF, 0);
    // The environment's locale, as for any program, but '.' decimals in commands, dumps and logs.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    const SteadyClock loopClock;
    ServiceLoop loop(loopClock);
    if (!loop.Ready()) {
        PrintLine("cannot make the event loop: " + loop.Error());
        return 1;
    }

    // Every line goes to the web page too, once it is there.
    TessaviewWeb* web = nullptr;
    const auto say = [&web](const std::string& text) {
        const std::string line = ServiceLine(text);
        if (line.empty()) return;
        std::fprintf(stderr, "%s: %s\n", kProgram, line.c_str());
        if (web != nullptr) web->AddLine(line);
    };
    StderrPrompter prompter(say);
    ReceiverServices services(std::make_unique<ServiceLoopRouter>(loop), prompter);
    ReceiverSessions sessions(services.Windows(), services.Io().Port(), services.LogFile(),
                              services.Io().Tap(), [&loop] { return std::make_unique<ServiceLoopTimer>(loop); });
    std::optional<TessaviewNtripReport> ntripReport;
    if (startup->ntrip) ntripReport.emplace(sessions.Ntrip().Client(), say);
    // The web page's history goes back to the start.
    if (startup->web) services.RecordHistory();
    ServiceLoopTimer webTick(loop);
    TessaviewWeb webPage(services.Router(), services.Model(), sessions.Connection(), sessions.ReceiverPort(),
                         services.History(), webTick, sessions.SteadyTime(), MakeWebGate(sessions.SteadyTime()),
                         {kProgram, kProgramVersion, WebServiceConfigOf(arguments, CommandLineDialect::kService), PrintLine});
    web = &webPage;
    WebSessionApis webApis(services.Router(), webPage,
                           {sessions.Base(), sessions.Share(), sessions.Logging(), sessions.LiveRinex(),
                            sessions.SteadyTime()},
                           *startup);
    // A position given on the command line, applied as the servers start, wins over the kept one.
    say(webApis.RestoreKeptPosition());
    TessaviewStartupRun startupRun(*startup, sessions.Connection(), sessions.Ntrip().Client(),
                                   sessions.Ntrip().StartupSourcetableFetch(), sessions.Share(),
                                   sessions.Gpsd(), prompter, kProgram);
    TessaviewBaseStation& base = sessions.Base();
    startupRun.SetBaseStation(base);
    startupRun.SetWeb(webPage);
    std::optional<ServiceBaseReport> baseReport;
    if (startup->base) baseReport.emplace(base.Session(), say);
    const ServiceNotifier notifier;
    ServiceLoopTimer tick(loop);
    ServiceLoopTimer watchdog(loop);
    ServiceRun run(*startup, sessions, startupRun, services.Model(), services.LogFile(), notifier, tick,
                   watchdog, sessions.SteadyTime(), say,
                   [&loop](int status) { loop.Exit(status); });
    const auto takeSignals = [&] {
        while (const std::optional<int> received = signalWatch.Take()) run.OnSignal(*received);
    };
    loop.Watch(signalWatch.Descriptor(), takeSignals);
    loop.Watch(signalWatch.StrayDescriptor(), takeSignals);
    run.Begin();
    const int status = loop.Run();
    // What is said as the rest goes reaches stderr alone.
    web = nullptr;
    if (status < 0) PrintLine("the event loop failed: " + loop.Error());
    return status < 0 ? 1 : status;
}
