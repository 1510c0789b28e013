#pragma once
// The switches of Tessaview and of its service, one parser for both. Tessaview reads them before
// Qt starts so a bad one ends the program before any window opens:
//   --port PORT [--baud RATE] [--ntrip URL [--ntrip-version 1|2] [--ntrip-gga SECONDS|off]]
//   [--serve-tcp [ADDR:]PORT] [--gpsd [ADDR:]PORT]
// and leaves Qt's switches (-platform offscreen, -style NAME...) for Qt. The service takes no Qt
// switch and these beside them: --tcp HOST:PORT and --udp HOST:PORT in place of --port,
// --log DIR [--roll hourly|daily|none], --log-required, --exit-on-loss, --rinex DIR
// [--rinex-period hourly|daily] [--rinex-crx] [--rinex-gzip]. Both take the base station's:
// [--base-position LAT,LON,H[,ANTH] | --base-ecef X,Y,Z[,ANTH] | --survey-in MINUTES[,SIGMA[,ANTH]]] [--rtcm-msm 4|7]
// [--ntrip-server URL]... [--ntrip-server-version 1|2]
// [--caster [ADDR:]PORT/MOUNT [--caster-tls CERT,KEY] [--caster-users FILE]]; and the web page's:
// [--web [ADDR:]PORT [--web-users FILE] [--web-cert FILE --web-key FILE]].
// Qt-free.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/BasePosition.h"
#include "base/MsmEncoder.h"
#include "base/SurveyIn.h"
#include "basestation/BasePushTarget.h"
#include "caster/CasterSettings.h"
#include "connection/ConnectionStrings.h"
#include "gpsd/GpsdServer.h"
#include "liverinex/LiveRinexOptions.h"
#include "logging/LogRolloverTracker.h"
#include "ntrip/NtripClientSettings.h"
#include "ntrip/NtripServerSettings.h"
#include "service/WebServiceControl.h"
#include "streamshare/StreamShareSettings.h"

// The receiver as a base from the start: where it stands (or a survey-in), its messages and
// where they go.
struct BaseStationStartup {
    std::optional<BasePosition> position;      // --base-position or --base-ecef
    std::optional<SurveyInSettings> surveyIn;  // --survey-in
    double surveyAntennaHeightM = 0.0;         // its third number: the mark lies this far below
    std::optional<MsmKind> msm;                // --rtcm-msm
    // Each --ntrip-server (up to BasePushTarget::kMaxTargets), the password filled.
    std::vector<BasePushTarget> ntripServers;
    // --caster: where it listens (with --caster-tls and --caster-users), and the one mountpoint.
    std::optional<CasterSettings> caster;
    std::string casterMount;
};

struct TessaviewStartup {
    // The serial port to connect at start; empty: none, the user connects in the dialog.
    std::string port;
    int baud = 57600;
    // The caster to take corrections from once connected, the password filled.
    std::optional<NtripClientSettings> ntrip;
    // No --ntrip-gga: the GGA goes unless the caster's sourcetable says the mountpoint needs none.
    bool ggaAsTheSourcetableSays = false;
    // Where the stream is shared once connected, from "[ADDR:]PORT".
    std::optional<StreamShareSettings> share;
    // Where gpsd's protocol is served once connected, from "[ADDR:]PORT".
    std::optional<GpsdServerSettings> gpsd;
    // Where the web page is served once connected, with its users and TLS.
    std::optional<WebServiceSettings> web;

    // The service's alone.
    // The receiver on the network in place of a serial port.
    std::optional<NetworkChoice> network;
    // The folder a logging run writes into from the first connect; empty: no logging.
    std::string logDirectory;
    LogRolloverMode roll = LogRolloverMode::kNone;
    // A receiver lost ends the service rather than being opened again.
    bool exitOnLoss = false;
    // A log that cannot be written at start ends the service (status 1) rather than it running
    // on without one.
    bool logRequired = false;
    // RINEX 3.05 from each log file, when --rinex asks for it.
    std::optional<LiveRinexOptions> rinex;

    // Given with any of the base station's switches.
    std::optional<BaseStationStartup> base;
};

// Which program reads the switches.
enum class CommandLineDialect { kWindowed, kService };

class TessaviewCommandLine {
  public:
    // The variable a password may come from, so it stays out of the process list. It fills the
    // password when the URL gives none; a password in the URL wins.
    static constexpr const char* kPasswordVariable = "TESSAVIEW_NTRIP_PASSWORD";

    struct Result {
        std::optional<TessaviewStartup> startup;  // empty: a bad argument
        std::string error;                        // why, for "tessaview: <error>"; never the password
    };

    // The arguments after the program's name. serverPasswordVariable, from
    // NtripServerSettings::kPasswordVariable, fills the NTRIP server's password as
    // passwordVariable fills the client's.
    static Result Parse(const std::vector<std::string>& arguments,
                        const std::optional<std::string>& passwordVariable,
                        CommandLineDialect dialect = CommandLineDialect::kWindowed,
                        const std::optional<std::string>& serverPasswordVariable = std::nullopt);
    // Whether --name is a switch of the dialect, and whether it takes a value.
    static bool IsSwitch(std::string_view name, CommandLineDialect dialect);
    static bool IsFlag(std::string_view name);
    // Whether --name may be given more than once (--ntrip-server), each adding one more.
    static bool IsRepeatable(std::string_view name);

    // Overwrites, in place, the password of every NTRIP address among the arguments with one
    // kPasswordMask, so the process list shows neither it nor its length once parsed. The
    // arguments that follow it in memory move up; argv's pointers follow them.
    static void HidePasswords(int argc, char* argv[]);
    static constexpr char kPasswordMask = '*';

    // The lines --help adds for the dialect's switches.
    static std::string HelpText(CommandLineDialect dialect);
    // What follows the message of a bad argument.
    static constexpr const char* kUsageHint = "Try 'tessaview --help' for more information.";
};
