/*
 * Builds the base and logs APIs over the program's sessions and adds their routes to the web
 * server. The logs API gets lambdas that hold references to the sessions and the startup. They
 * read the folders and the station afresh each time they are called, so a new log file or a new
 * base position is seen.
 */
#include "webapi/WebSessionApis.h"

WebSessionApis::WebSessionApis(MessageRouter& router, TessaviewWeb& web, Sessions sessions,
                               const TessaviewStartup& startup)
    : web_(web),
      base_(sessions.base, sessions.share, sessions.steady, web, BaseChoicesOf(startup)),
      logs_(
          router, web, sessions.steady,
          [&logging = sessions.logging, &liveRinex = sessions.liveRinex, &startup] {
              return FoldersOf(logging, liveRinex, startup);
          },
          [&base = sessions.base] { return StationOf(base.Session()); }) {
    base_.AddRoutes(web.Routes());
    logs_.AddRoutes(web.Routes());
}

WebSessionApis::~WebSessionApis() { web_.Stop(); }

WebBaseChoices WebSessionApis::BaseChoicesOf(const TessaviewStartup& startup) {
    WebBaseChoices choices;
    if (!startup.base) return choices;
    // A survey from the startup wins over a fixed position for the antenna height.
    if (startup.base->surveyIn) {
        choices.survey = *startup.base->surveyIn;
        choices.antennaHeightM = startup.base->surveyAntennaHeightM;
    } else if (startup.base->position) {
        choices.antennaHeightM = startup.base->position->antennaHeightM;
    }
    return choices;
}

WebLogFolders WebSessionApis::FoldersOf(const LoggingSession& logging, const LiveRinexWriter& liveRinex,
                                        const TessaviewStartup& startup) {
    WebLogFolders folders;
    folders.writing = logging.CurrentFile();
    // The command line's folder wins. Otherwise it is the folder of the current file; with no file
    // being written, both writing and logs stay empty.
    folders.logs = !startup.logDirectory.empty() ? std::filesystem::path(startup.logDirectory)
                                                 : folders.writing.parent_path();
    // Without live RINEX options, rinex stays empty and RinexFolder falls back to the logs folder.
    if (liveRinex.Options()) folders.rinex = liveRinex.Options()->directory;
    return folders;
}

LogConversionStation WebSessionApis::StationOf(const BaseStationSession& base) {
    LogConversionStation station;
    station.antennaType = base.MessageSettings().antenna.antennaDescriptor;
    // With no position yet, the height and marker keep their defaults, and only the antenna type
    // is filled.
    if (const std::optional<BasePosition>& position = base.State().position) {
        station.antennaHeightM = position->antennaHeightM;
        station.marker = position->Geodetic();
    }
    return station;
}
