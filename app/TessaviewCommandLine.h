#pragma once
// Tessaview's own switches, read before Qt starts so a bad one ends the program before any
// window opens:
//   --port PORT [--baud RATE] [--ntrip URL [--ntrip-version 1|2] [--ntrip-gga SECONDS|off]]
//   [--serve-tcp [ADDR:]PORT] [--gpsd [ADDR:]PORT]
//   [--base-position LAT,LON,H[,ANTH] | --survey-in MINUTES[,SIGMA]] [--rtcm-msm 4|7]
//   [--ntrip-server URL] [--caster [ADDR:]PORT/MOUNT]
// Qt's switches (-platform offscreen, -style NAME...) are left for Qt. Qt-free.

#include <optional>
#include <string>
#include <vector>

#include "base/BasePosition.h"
#include "base/MsmEncoder.h"
#include "base/SurveyIn.h"
#include "caster/CasterSettings.h"
#include "gpsd/GpsdServer.h"
#include "ntrip/NtripClientSettings.h"
#include "ntrip/NtripServerSettings.h"
#include "streamshare/StreamShareSettings.h"

// The receiver as a base from the start: where it stands (or a survey-in), its messages and
// where they go.
struct BaseStationStartup {
    std::optional<BasePosition> position;      // --base-position
    std::optional<SurveyInSettings> surveyIn;  // --survey-in
    std::optional<MsmKind> msm;                // --rtcm-msm
    // --ntrip-server, the password filled.
    std::optional<NtripServerSettings> ntripServer;
    // --caster: where it listens, and the one mountpoint.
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
    // Given with any of the base station's switches.
    std::optional<BaseStationStartup> base;
};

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
                        const std::optional<std::string>& serverPasswordVariable = std::nullopt);

    // Overwrites, in place, the password of every NTRIP address among the arguments with one
    // kPasswordMask, so the process list shows neither it nor its length once parsed. The
    // arguments that follow it in memory move up; argv's pointers follow them.
    static void HidePasswords(int argc, char* argv[]);
    static constexpr char kPasswordMask = '*';

    // The lines --help adds for these switches.
    static const char* HelpText();
    // What follows the message of a bad argument.
    static constexpr const char* kUsageHint = "Try 'tessaview --help' for more information.";
};
