#include "service/TessaviewCommandLine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "base/StationMessages.h"
#include "basestation/BasePushTarget.h"
#include "connection/BaudRates.h"
#include "ntrip/NtripUrl.h"
#include "ntrip/SecretText.h"
#include "streamshare/ShareAddress.h"

namespace {

// Qt's own switches that take the next argument as their value; any other single-dash argument
// is one of Qt's switches on its own.
constexpr std::array<std::string_view, 12> kQtSwitchesWithValue = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "style",         "stylesheet", "session",
    "display",     "geometry",
};

bool IsQtSwitchWithValue(std::string_view name) {
    return std::find(kQtSwitchesWithValue.begin(), kQtSwitchesWithValue.end(), name) !=
           kQtSwitchesWithValue.end();
}

std::string BaudList() {
    std::string list;
    for (const int baud : g_baudRates) list += (list.empty() ? "" : ", ") + std::to_string(baud);
    return list;
}

// A whole decimal number with no sign or other characters; empty otherwise.
std::optional<int> WholeNumber(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

struct Given {
    std::optional<std::string> port, baud, ntrip, version, gga, serve, gpsd, tcp, udp, log, roll;
    bool exitOnLoss = false;
    bool logRequired = false;
    std::optional<std::string> rinex, rinexPeriod;
    bool rinexCrx = false;
    bool rinexGzip = false;
    std::optional<std::string> basePosition, baseEcef, surveyIn, msm, ntripServerVersion, caster, casterTls;
    // The one switch that may be given more than once.
    std::vector<std::string> ntripServers;
    std::optional<std::string> casterUsers;
    std::optional<std::string> web, webUsers, webCert, webKey;
};

// The member a switch of ours fills; null for a name that is not ours. The service's own are
// nobody else's.
std::optional<std::string> Given::*SlotOf(std::string_view name, CommandLineDialect dialect) {
    if (name == "port") return &Given::port;
    if (name == "baud") return &Given::baud;
    if (name == "ntrip") return &Given::ntrip;
    if (name == "ntrip-version") return &Given::version;
    if (name == "ntrip-gga") return &Given::gga;
    if (name == "serve-tcp") return &Given::serve;
    if (name == "gpsd") return &Given::gpsd;
    if (name == "base-position") return &Given::basePosition;
    if (name == "base-ecef") return &Given::baseEcef;
    if (name == "survey-in") return &Given::surveyIn;
    if (name == "rtcm-msm") return &Given::msm;
    if (name == "ntrip-server-version") return &Given::ntripServerVersion;
    if (name == "caster") return &Given::caster;
    if (name == "caster-tls") return &Given::casterTls;
    if (name == "caster-users") return &Given::casterUsers;
    if (name == "web") return &Given::web;
    if (name == "web-users") return &Given::webUsers;
    if (name == "web-cert") return &Given::webCert;
    if (name == "web-key") return &Given::webKey;
    if (dialect == CommandLineDialect::kWindowed) return nullptr;
    if (name == "tcp") return &Given::tcp;
    if (name == "udp") return &Given::udp;
    if (name == "log") return &Given::log;
    if (name == "roll") return &Given::roll;
    if (name == "rinex") return &Given::rinex;
    if (name == "rinex-period") return &Given::rinexPeriod;
    return nullptr;
}

constexpr std::string_view kExitOnLoss = "exit-on-loss";
constexpr std::string_view kNtripServer = "ntrip-server";
constexpr std::string_view kLogRequired = "log-required";

// The member a flag of the service fills; null for a name that is none.
bool Given::*FlagOf(std::string_view name) {
    if (name == kExitOnLoss) return &Given::exitOnLoss;
    if (name == kLogRequired) return &Given::logRequired;
    if (name == "rinex-crx") return &Given::rinexCrx;
    if (name == "rinex-gzip") return &Given::rinexGzip;
    return nullptr;
}

// The roll-over of "hourly", "daily" or "none"; none for another text.
std::optional<LogRolloverMode> ReadRoll(const std::string& text) {
    if (text == "hourly") return LogRolloverMode::kGpsHour;
    if (text == "daily") return LogRolloverMode::kGpsMidnight;
    if (text == "none") return LogRolloverMode::kNone;
    return std::nullopt;
}

// --rinex and its choices into startup, whose roll-over they set when --roll does not; the
// message of a mistake, else empty.
std::string ReadRinex(const Given& given, TessaviewStartup& startup) {
    if (!given.rinex) {
        if (given.rinexPeriod) return "--rinex-period needs --rinex";
        if (given.rinexCrx) return "--rinex-crx needs --rinex";
        if (given.rinexGzip) return "--rinex-gzip needs --rinex";
        return {};
    }
    if (!given.log) return "--rinex needs --log: the RINEX is made from the log's files";
    if (!std::filesystem::path(*given.rinex).is_absolute())
        return "the --rinex folder must be an absolute path";
    const std::string period = given.rinexPeriod.value_or("hourly");
    const std::optional<LogRolloverMode> roll = ReadRoll(period);
    if (!roll || *roll == LogRolloverMode::kNone)
        return "bad RINEX period '" + period + "' (hourly or daily)";
    if (!given.roll) {
        startup.roll = *roll;
    } else if (given.rinexPeriod && startup.roll != *roll) {
        return "--rinex-period " + period + " does not match --roll " + *given.roll +
               ": the RINEX files follow the log's";
    }
    startup.rinex = LiveRinexOptions{*given.rinex, given.rinexCrx, given.rinexGzip};
    return {};
}

// "HOST:PORT" of a receiver on the network; false when either part is missing.
bool ReadNetwork(const std::string& text, bool udp, NetworkChoice* choice) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    const std::optional<int> port = WholeNumber(text.substr(colon + 1));
    if (!port || *port < 1 || *port > 65535) return false;
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    *choice = NetworkChoice{host, std::to_string(*port), udp};
    return true;
}

// A message may repeat what was typed: an address's password never goes with it.
TessaviewCommandLine::Result Bad(std::string error) {
    return {std::nullopt, WithoutUrlPasswords(std::move(error))};
}

constexpr int kLongestGgaIntervalS = 3600;

// Sends a GGA every interval once the receiver has a position, without holding the connect back
// for it; "off" sends none.
bool ReadGga(const std::optional<std::string>& given, NtripClientSettings& settings) {
    settings.sendGga = given != "off";
    settings.waitForPosition = false;
    if (!given || !settings.sendGga) return true;
    const std::optional<int> seconds = WholeNumber(*given);
    if (!seconds || *seconds < 1 || *seconds > kLongestGgaIntervalS) return false;
    settings.ggaIntervalS = *seconds;
    return true;
}

// Takes count bytes out of argv[index] at offset; the arguments after it that lie end to end in
// memory with it, as the system lays them out, move along, so the process list shows no gap.
void CutArgument(int argc, char* argv[], int index, size_t offset, size_t count) {
    int last = index;
    char* end = argv[index] + std::strlen(argv[index]) + 1;
    while (last + 1 < argc && argv[last + 1] == end) {
        ++last;
        end = argv[last] + std::strlen(argv[last]) + 1;
    }
    char* const from = argv[index] + offset;
    std::memmove(from, from + count, size_t(end - (from + count)));
    std::memset(end - count, 0, count);
    for (int i = index + 1; i <= last; ++i) argv[i] -= count;
}

// The comma-separated finite numbers of text; empty when one is not a number.
std::optional<std::vector<double>> Numbers(const std::string& text) {
    std::vector<double> numbers;
    size_t start = 0;
    while (true) {
        const size_t comma = std::min(text.find(',', start), text.size());
        double value = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + comma;
        const auto [end, error] = std::from_chars(first, last, value);
        if (first == last || error != std::errc() || end != last || !std::isfinite(value))
            return std::nullopt;
        numbers.push_back(value);
        if (comma == text.size()) return numbers;
        start = comma + 1;
    }
}

constexpr int kLongestSurveyMinutes = 24 * 60;

// X,Y,Z[,ANTH] (ecef) or LAT,LON,H[,ANTH] into a base position; empty when out of range.
std::optional<BasePosition> PositionOf(const std::string& text, bool ecef) {
    const auto numbers = Numbers(text);
    if (!numbers || (numbers->size() != 3 && numbers->size() != 4)) return std::nullopt;
    const std::vector<double>& n = *numbers;
    const double antennaHeightM = n.size() == 4 ? n[3] : 0.0;
    return ecef ? BasePosition::FromEcef({n[0], n[1], n[2]}, antennaHeightM)
                : BasePosition::FromGeodetic({n[0], n[1], n[2]}, antennaHeightM);
}

// The base station's switches into *base; the message of a bad one otherwise.
std::optional<std::string> ReadBaseSwitches(const Given& given,
                                            const std::optional<std::string>& serverPassword,
                                            BaseStationStartup* base) {
    if (given.basePosition && given.baseEcef) return "--base-position and --base-ecef exclude each other";
    if ((given.basePosition || given.baseEcef) && given.surveyIn)
        return std::string(given.basePosition ? "--base-position" : "--base-ecef") +
               " and --survey-in exclude each other";
    const struct {
        const std::optional<std::string>& text;
        bool ecef;
        const char* option;
        const char* form;
    } positions[] = {
        {given.basePosition, false, "--base-position",
         "LAT,LON,H[,ANTH]: degrees, degrees, metres above the ellipsoid"},
        {given.baseEcef, true, "--base-ecef",
         "X,Y,Z[,ANTH]: WGS 84 metres, a point -1000 to 20000 m from the ellipsoid"},
    };
    for (const auto& position : positions) {
        if (!position.text) continue;
        base->position = PositionOf(*position.text, position.ecef);
        if (!base->position)
            return "bad " + std::string(position.option) + " '" + *position.text + "' (" + position.form +
                   ", antenna height 0 to 6.5535 m)";
    }
    if (given.surveyIn) {
        const auto numbers = Numbers(*given.surveyIn);
        const std::string bad = "bad --survey-in '" + *given.surveyIn + "' (MINUTES[,SIGMA[,ANTH]]: 1 to " +
                                std::to_string(kLongestSurveyMinutes) +
                                " minutes, sigma in metres over 0, antenna height 0 to 6.5535 m)";
        if (!numbers || numbers->empty() || numbers->size() > 3) return bad;
        const double minutes = numbers->front();
        if (minutes != std::floor(minutes) || minutes < 1 || minutes > kLongestSurveyMinutes) return bad;
        SurveyInSettings survey;
        survey.minimumDuration = std::chrono::minutes(int(minutes));
        if (numbers->size() >= 2) {
            if ((*numbers)[1] <= 0) return bad;
            survey.maximumSigmaM = (*numbers)[1];
        }
        if (numbers->size() == 3) {
            const double height = (*numbers)[2];
            if (!(height >= 0 && height <= StationMessages::kMaxAntennaHeightM)) return bad;
            base->surveyAntennaHeightM = height;
        }
        base->surveyIn = survey;
    }
    if (given.msm) {
        if (*given.msm != "4" && *given.msm != "7") return "bad --rtcm-msm '" + *given.msm + "' (4 or 7)";
        base->msm = *given.msm == "4" ? MsmKind::kMsm4 : MsmKind::kMsm7;
    }
    if (given.ntripServers.size() > size_t(BasePushTarget::kMaxTargets))
        return "at most " + std::to_string(BasePushTarget::kMaxTargets) + " --ntrip-server";
    if (given.ntripServerVersion && given.ntripServers.empty())
        return "--ntrip-server-version needs --ntrip-server";
    int version = 2;
    if (given.ntripServerVersion) {
        if (*given.ntripServerVersion != "1" && *given.ntripServerVersion != "2")
            return "bad --ntrip-server-version '" + *given.ntripServerVersion + "' (1 or 2)";
        version = *given.ntripServerVersion == "1" ? 1 : 2;
    }
    BaseMessageSettings messages;
    if (base->msm) messages.msm = *base->msm;
    for (const std::string& text : given.ntripServers) {
        std::string error;
        // The address is never repeated: it may hold the password.
        std::optional<BasePushTarget> target = BasePushTarget::Parse(text, version, messages, error);
        if (!target) return "bad --ntrip-server address: " + error;
        if (target->server.caster.password.empty() && serverPassword)
            target->server.caster.password = *serverPassword;
        base->ntripServers.push_back(*target);
    }
    if (given.caster) {
        const size_t slash = given.caster->rfind('/');
        const std::string mount = slash == std::string::npos ? "" : given.caster->substr(slash + 1);
        const bool goodMount = !mount.empty() && std::all_of(mount.begin(), mount.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        });
        if (!goodMount)
            return "bad --caster '" + *given.caster +
                   "' ([ADDR:]PORT/MOUNT; the mountpoint of letters, digits, - and _)";
        StreamShareSettings where;
        std::string error;
        if (!ParseShareAddress(given.caster->substr(0, slash), &where, &error))
            return "bad --caster address: " + error;
        CasterSettings caster;
        caster.address = where.address;
        caster.port = where.port;
        base->caster = caster;
        base->casterMount = mount;
    }
    if (given.casterTls) {
        if (!base->caster) return "--caster-tls needs --caster";
        // The files are read as the caster starts, which says what is wrong with them.
        const size_t comma = given.casterTls->find(',');
        if (comma == std::string::npos || comma == 0 || comma + 1 == given.casterTls->size())
            return "bad --caster-tls '" + *given.casterTls +
                   "' (CERT,KEY: the PEM certificate and its private key)";
        base->caster->tlsCertificateFile = given.casterTls->substr(0, comma);
        base->caster->tlsKeyFile = given.casterTls->substr(comma + 1);
    }
    if (given.casterUsers) {
        if (!base->caster) return "--caster-users needs --caster";
        // The file is read as the caster starts, which says what is wrong with it.
        base->caster->usersFile = *given.casterUsers;
    }
    return std::nullopt;
}

// The web page's switches into *web; the message of a bad one otherwise. Its users and TLS are the
// caster's unless given.
std::optional<std::string> ReadWebSwitches(const Given& given, bool service, WebServiceSettings* web) {
    for (const auto& [value, option] : {std::pair{given.webUsers, "--web-users"}, std::pair{given.webCert, "--web-cert"},
                                        std::pair{given.webKey, "--web-key"}}) {
        if (!value) continue;
        if (!given.web) return std::string(option) + " needs --web";
        // The service may run from any folder.
        if (service && !std::filesystem::path(*value).is_absolute())
            return "the " + std::string(option) + " file must be an absolute path";
    }
    if (!given.web) return std::nullopt;
    if (bool(given.webCert) != bool(given.webKey))
        return std::string(given.webCert ? "--web-cert needs --web-key" : "--web-key needs --web-cert") +
               ": the PEM certificate and its private key go together";
    StreamShareSettings where;
    std::string error;
    if (!ParseShareAddress(*given.web, &where, &error)) return "bad --web address: " + error;
    web->server.address = where.address;
    web->server.port = where.port;
    // The files are read as the server starts, which says what is wrong with them.
    web->usersFile = given.webUsers.value_or(given.casterUsers.value_or(""));
    if (given.webCert) {
        web->server.certificateFile = *given.webCert;
        web->server.keyFile = *given.webKey;
    } else if (given.casterTls) {
        const size_t comma = given.casterTls->find(',');
        if (comma != std::string::npos) {
            web->server.certificateFile = given.casterTls->substr(0, comma);
            web->server.keyFile = given.casterTls->substr(comma + 1);
        }
    }
    return std::nullopt;
}

}  // namespace

bool TessaviewCommandLine::IsSwitch(std::string_view name, CommandLineDialect dialect) {
    return SlotOf(name, dialect) != nullptr || IsRepeatable(name) ||
           (dialect == CommandLineDialect::kService && IsFlag(name));
}

bool TessaviewCommandLine::IsRepeatable(std::string_view name) { return name == kNtripServer; }

bool TessaviewCommandLine::IsFlag(std::string_view name) { return FlagOf(name) != nullptr; }

TessaviewCommandLine::Result TessaviewCommandLine::Parse(const std::vector<std::string>& arguments,
                                                         const std::optional<std::string>& passwordVariable,
                                                         CommandLineDialect dialect,
                                                         const std::optional<std::string>& serverPasswordVariable) {
    const bool service = dialect == CommandLineDialect::kService;
    Given given;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.size() < 2 || argument[0] != '-') {
            // An address may hold a password: it is not repeated.
            if (argument.find("://") != std::string::npos)
                return Bad("unexpected address; it goes after --ntrip");
            return Bad("unexpected argument '" + argument + "'");
        }
        const bool doubleDash = argument[1] == '-';
        std::string_view name = std::string_view(argument).substr(doubleDash ? 2 : 1);
        std::optional<std::string> inlineValue;
        if (const size_t equals = name.find('='); equals != std::string_view::npos) {
            inlineValue = std::string(name.substr(equals + 1));
            name = name.substr(0, equals);
        }
        if (service && doubleDash && IsFlag(name)) {
            if (inlineValue) return Bad("option '--" + std::string(name) + "' takes no value");
            given.*FlagOf(name) = true;
            continue;
        }
        if (doubleDash && IsRepeatable(name)) {
            if (!inlineValue && i + 1 < arguments.size()) inlineValue = arguments[++i];
            if (!inlineValue || inlineValue->empty())
                return Bad("option '--" + std::string(name) + "' needs a value");
            given.ntripServers.push_back(*inlineValue);
            continue;
        }
        const auto slot = doubleDash ? SlotOf(name, dialect) : nullptr;
        if (slot == nullptr) {
            // Qt's, single dash or double: left for Qt with its value.
            if (!service && (!doubleDash || IsQtSwitchWithValue(name))) {
                if (IsQtSwitchWithValue(name) && !inlineValue && ++i >= arguments.size())
                    return Bad("option '" + argument + "' needs a value");
                continue;
            }
            return Bad("unknown option '" + std::string(argument.substr(0, argument.find('='))) + "'");
        }
        const std::string option = "--" + std::string(name);
        if (given.*slot) return Bad("option '" + option + "' given twice");
        if (inlineValue) {
            given.*slot = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            given.*slot = arguments[++i];
        }
        if (!(given.*slot) || (given.*slot)->empty()) return Bad("option '" + option + "' needs a value");
    }

    TessaviewStartup startup;
    if (given.port) startup.port = *given.port;
    if (service) {
        const int receivers = int(bool(given.port)) + int(bool(given.tcp)) + int(bool(given.udp));
        if (receivers == 0) return Bad("no receiver: give --port, --tcp or --udp");
        if (receivers > 1) return Bad("one receiver only: --port, --tcp or --udp");
        if (given.baud && !given.port) return Bad("--baud needs --port");
        if (given.roll && !given.log) return Bad("--roll needs --log");
        for (const auto& [value, udp] : {std::pair{given.tcp, false}, std::pair{given.udp, true}}) {
            if (!value) continue;
            NetworkChoice network;
            if (!ReadNetwork(*value, udp, &network))
                return Bad(std::string("bad --") + (udp ? "udp" : "tcp") + " address '" + *value +
                           "' (HOST:PORT, the port a number from 1 to 65535)");
            startup.network = network;
        }
        if (given.casterUsers && !std::filesystem::path(*given.casterUsers).is_absolute())
            return Bad("the --caster-users file must be an absolute path");
        if (given.log) {
            if (!std::filesystem::path(*given.log).is_absolute())
                return Bad("the --log folder must be an absolute path");
            startup.logDirectory = *given.log;
        }
        if (given.roll) {
            const std::optional<LogRolloverMode> roll = ReadRoll(*given.roll);
            if (!roll) return Bad("bad roll-over '" + *given.roll + "' (hourly, daily or none)");
            startup.roll = *roll;
        }
        if (const std::string mistake = ReadRinex(given, startup); !mistake.empty()) return Bad(mistake);
        startup.exitOnLoss = given.exitOnLoss;
        if (given.logRequired && !given.log) return Bad("--log-required needs --log");
        startup.logRequired = given.logRequired;
    }
    for (const auto& [value, option] :
         {std::pair{given.baud, "--baud"}, std::pair{given.ntrip, "--ntrip"},
          std::pair{given.serve, "--serve-tcp"}, std::pair{given.gpsd, "--gpsd"},
          std::pair{given.basePosition, "--base-position"}, std::pair{given.baseEcef, "--base-ecef"},
          std::pair{given.surveyIn, "--survey-in"}, std::pair{given.msm, "--rtcm-msm"},
          std::pair{given.ntripServers.empty() ? std::nullopt : std::optional(given.ntripServers.front()),
                    "--ntrip-server"},
          std::pair{given.caster, "--caster"}, std::pair{given.web, "--web"}}) {
        if (value && !given.port && !startup.network) return Bad(std::string(option) + " needs --port");
    }
    if (given.version && !given.ntrip) return Bad("--ntrip-version needs --ntrip");
    if (given.gga && !given.ntrip) return Bad("--ntrip-gga needs --ntrip");
    if (given.baud) {
        const std::optional<int> baud = WholeNumber(*given.baud);
        if (!baud || BaudIndexOf(*baud) < 0)
            return Bad("bad baud rate '" + *given.baud + "' (one of " + BaudList() + ")");
        startup.baud = *baud;
    }
    if (given.ntrip) {
        std::string error;
        // The address is never repeated: it may hold the password.
        const std::optional<NtripUrl> url = NtripUrl::Parse(*given.ntrip, error);
        if (!url) return Bad("bad NTRIP address: " + error);
        NtripClientSettings settings;
        settings.caster = url->caster;
        settings.mountpoint = url->mountpoint;
        if (settings.caster.password.empty() && passwordVariable)
            settings.caster.password = *passwordVariable;
        if (given.version) {
            if (*given.version != "1" && *given.version != "2")
                return Bad("bad NTRIP version '" + *given.version + "' (1 or 2)");
            settings.version = *given.version == "1" ? 1 : 2;
        }
        if (!ReadGga(given.gga, settings))
            return Bad("bad GGA interval '" + *given.gga + "' (1 to " + std::to_string(kLongestGgaIntervalS) +
                       " seconds, or off)");
        startup.ntrip = settings;
        startup.ggaAsTheSourcetableSays = !given.gga;
    }
    if (given.serve) {
        StreamShareSettings share;
        std::string error;
        if (!ParseShareAddress(*given.serve, &share, &error)) return Bad("bad --serve-tcp address: " + error);
        startup.share = share;
    }
    if (given.gpsd) {
        StreamShareSettings where;
        std::string error;
        if (!ParseShareAddress(*given.gpsd, &where, &error)) return Bad("bad --gpsd address: " + error);
        startup.gpsd = GpsdServerSettings{where.address, where.port};
    }
    {
        WebServiceSettings web;
        if (const auto error = ReadWebSwitches(given, service, &web)) return Bad(*error);
        if (given.web) startup.web = web;
    }
    if (given.basePosition || given.baseEcef || given.surveyIn || given.msm || !given.ntripServers.empty() ||
        given.ntripServerVersion || given.caster || given.casterTls || given.casterUsers) {
        BaseStationStartup base;
        if (const auto error = ReadBaseSwitches(given, serverPasswordVariable, &base)) return Bad(*error);
        startup.base = base;
    }
    return {startup, {}};
}

void TessaviewCommandLine::HidePasswords(int argc, char* argv[]) {
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        std::string_view argument = argv[i];
        const size_t scheme = argument.find("://");
        if (scheme == std::string_view::npos) continue;
        // The user part ends at the last '@': a mountpoint holds none, a password may.
        const size_t at = argument.rfind('@');
        if (at == std::string_view::npos || at < scheme) continue;
        const size_t colon = argument.find(':', scheme + 3);
        if (colon == std::string_view::npos || colon + 1 >= at) continue;
        // One mask character whatever the password, so its length does not show either.
        argv[i][colon + 1] = kPasswordMask;
        if (at > colon + 2) CutArgument(argc, argv, i, colon + 2, at - colon - 2);
    }
}

std::string TessaviewCommandLine::HelpText(CommandLineDialect dialect) {
    const bool service = dialect == CommandLineDialect::kService;
    std::string text =
        service ? "      --port PORT             the receiver's serial port\n"
                  "      --baud RATE             at this baud rate (1200 to 115200; default 57600)\n"
                  "      --tcp HOST:PORT         the receiver on the network over TCP, in place of --port\n"
                  "      --udp HOST:PORT         the receiver on the network over UDP, in place of --port\n"
                : "      --port PORT             connect to the receiver on this serial port at start\n"
                  "      --baud RATE             at this baud rate (1200 to 115200; default 57600)\n";
    text +=
        "      --ntrip URL             once connected, feed the receiver corrections from an NTRIP\n"
        "                              caster: ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNT, or\n"
        "                              ntrips:// for TLS; PORT defaults to 2101 (443 for ntrips://)\n"
        "      --ntrip-version 1|2     the NTRIP version to speak (default 2)\n"
        "      --ntrip-gga SECONDS|off send the receiver's position to the caster as a GGA sentence\n"
        "                              every SECONDS (1 to 3600, default 10) from its first\n"
        "                              position on, as networks of virtual reference stations\n"
        "                              need; the client connects without waiting for it. off\n"
        "                              sends none. Not given, it is sent every 10 s unless the\n"
        "                              caster's sourcetable lists the mountpoint with NMEA 0\n"
        "      --serve-tcp [ADDR:]PORT once connected, share the receiver's stream over TCP\n"
        "                              (on 127.0.0.1 unless ADDR says otherwise)\n"
        "      --gpsd [ADDR:]PORT      once connected, serve the receiver's fixes, sky and stream\n"
        "                              as gpsd does (gpsd's JSON protocol; gpsd's own port is\n"
        "                              2947), on 127.0.0.1 unless ADDR says otherwise\n";
    text +=
        "      --base-position LAT,LON,H[,ANTH]\n"
        "                              once connected, be an RTK base at this point: degrees,\n"
        "                              metres above the ellipsoid, the antenna's height (0 m)\n"
        "      --base-ecef X,Y,Z[,ANTH]\n"
        "                              or at this WGS 84 Earth-centred point, in metres\n"
        "      --survey-in MINUTES[,SIGMA[,ANTH]]\n"
        "                              or at the mean of the receiver's own 3D solutions over\n"
        "                              MINUTES (1 to 1440) and until the mean's sigma is below\n"
        "                              SIGMA metres (default 2), less the antenna's height (0 m)\n"
        "      --rtcm-msm 4|7          the base's multiple signal messages (default 7)\n"
        "      --ntrip-server URL      push the base's RTCM 3 to a caster's mountpoint:\n"
        "                              ntrip[s]://[USER[:PASSWORD]@]HOST[:PORT]/MOUNT (NTRIP 2),\n"
        "                              ntrip1://[:PASSWORD@]HOST[:PORT]/MOUNT (NTRIP 1, SOURCE);\n"
        "                              ?msm=4|7&station=S&ephemerides=S&id=N after it gives this\n"
        "                              caster messages and rates of its own. Up to 4 casters,\n"
        "                              one switch each. A refused login is tried again every\n"
        "                              minute; frames of the last 10 s (at most 64 kB) wait out\n"
        "                              an outage\n"
        "      --ntrip-server-version 1|2\n"
        "                              the NTRIP version for --ntrip-server addresses that do not\n"
        "                              say (default 2)\n"
        "      --caster [ADDR:]PORT/MOUNT\n"
        "                              serve the base's RTCM 3 from our own NTRIP caster at MOUNT\n"
        "                              (on 127.0.0.1 unless ADDR says otherwise)\n"
        "      --caster-tls CERT,KEY   the caster speaks TLS only, with this PEM certificate\n"
        "                              (its chain after it) and its private key\n"
        "      --caster-users FILE     the caster's users and their salted password hashes, one\n"
        "                              USER:HASH line each as htpasswd -B makes them (bcrypt or\n"
        "                              SHA-512 crypt); read again when it changes. A caster on\n"
        "                              an address other than the loopback needs it\n"
        "      --web [ADDR:]PORT       once connected, serve the receiver's web page: its status,\n"
        "                              sky and signals, history, base station, logs and service\n"
        "                              lines, with their JSON API under /api/v1/ (on 127.0.0.1\n"
        "                              unless ADDR says otherwise). On another address it needs\n"
        "                              users and TLS\n"
        "      --web-users FILE        the page's users, in the same form as --caster-users (the\n"
        "                              caster's file when not given); without users the page is\n"
        "                              open, which only 127.0.0.1 allows\n"
        "      --web-cert FILE         serve the page over HTTPS only, with this PEM certificate\n"
        "                              (its chain after it); not given, the caster's of\n"
        "                              --caster-tls, if any\n"
        "      --web-key FILE          and the certificate's private key\n";
    if (service)
        text +=
            "      --log DIR               log the receiver's stream into files under the absolute\n"
            "                              folder DIR from the first connect on\n"
            "      --roll hourly|daily|none  a new file at each GPS hour, or at each GPS midnight,\n"
            "                              in the folder of its GPS date (default none: one file)\n"
            "      --log-required          end with status 1 when the log cannot be written at\n"
            "                              start, rather than running on without one\n"
            "      --rinex DIR             also write RINEX 3.05 (IGS long names, the navigation\n"
            "                              file too) into the absolute folder DIR from each log\n"
            "                              file once it closes, as obsforge converts it\n"
            "      --rinex-period hourly|daily  the log's files, and so the RINEX files, span a\n"
            "                              GPS hour (default) or day; without --roll it sets it\n"
            "      --rinex-crx             the observation file as Compact RINEX (.crx)\n"
            "      --rinex-gzip            every RINEX file gzipped (.gz)\n"
            "      --exit-on-loss          end with status 1 when the receiver is lost, rather than\n"
            "                              opening its port again until it answers\n";
    const std::string program = service ? "tessaviewd" : "tessaview";
    text +=
        "\n"
        "TESSAVIEW_NTRIP_PASSWORD gives the caster's password when the URL has none, so it stays\n"
        "out of the process list. The NTRIP client's state changes and failures are printed on\n"
        "standard error as \"" +
        program + ": NTRIP MOUNT: ...\".\n";
    text +=
        "TESSAVIEW_NTRIP_SERVER_PASSWORD gives the password of --ntrip-server's caster in the same\n"
        "way.\n";
    return text;
}
