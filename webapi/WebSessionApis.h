#pragma once
// The base station's and the logs' part of the web page over the program's sessions: made beside
// TessaviewWeb, before it starts, their routes added to it. The logs are those of the logging run
// (its folder from the command line, else the folder of the file it writes) and the live RINEX's
// folder; a conversion's antenna fields come from the base station. Router thread only.

#include <optional>
#include <string>

#include "liverinex/LiveRinexWriter.h"
#include "logging/LoggingSession.h"
#include "platform/Clock.h"
#include "service/TessaviewBaseStation.h"
#include "service/TessaviewCommandLine.h"
#include "streamshare/StreamShareSession.h"
#include "webapi/TessaviewWeb.h"
#include "webapi/WebBaseApi.h"
#include "webapi/WebLogsApi.h"

class WebSessionApis {
  public:
    struct Sessions {
        TessaviewBaseStation& base;
        StreamShareSession& share;
        const LoggingSession& logging;
        const LiveRinexWriter& liveRinex;
        const Clock& steady;
    };

    // Everything given outlives this object; the startup's base station choices give a survey
    // started from the page its settings.
    WebSessionApis(MessageRouter& router, TessaviewWeb& web, Sessions sessions,
                   const TessaviewStartup& startup);
    // Stops the web server first: its handlers use what goes here.
    ~WebSessionApis();
    WebSessionApis(const WebSessionApis&) = delete;
    WebSessionApis& operator=(const WebSessionApis&) = delete;

    // The base position the page kept, used when the base has none yet; the line to print, if any.
    std::string RestoreKeptPosition() { return base_.RestoreKeptPosition(); }

    // What a survey from the page asks for: the command line's survey, else the defaults; the
    // antenna height of the survey or of the position given.
    static WebBaseChoices BaseChoicesOf(const TessaviewStartup& startup);
    // Where the logs are now.
    static WebLogFolders FoldersOf(const LoggingSession& logging, const LiveRinexWriter& liveRinex,
                                   const TessaviewStartup& startup);
    // What fills a conversion's antenna fields: the base's antenna and position.
    static LogConversionStation StationOf(const BaseStationSession& base);

  private:
    TessaviewWeb& web_;
    WebBaseApi base_;
    WebLogsApi logs_;
};
