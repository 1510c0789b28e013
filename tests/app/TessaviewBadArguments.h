#pragma once
// Command lines tessaview refuses, with the reason it gives: the parser's tests and the program's
// own run them all.

#include <string>
#include <vector>

struct BadArgumentCase {
    const char* name;
    std::vector<std::string> arguments;  // after the program's name
    const char* message;                 // after "tessaview: "
};

inline const std::vector<BadArgumentCase>& TessaviewBadArguments() {
    static const std::vector<BadArgumentCase> cases = {
        {"UnknownOption", {"--port", "/dev/pts/1", "--colour=red"}, "unknown option '--colour'"},
        {"PortWithoutValue", {"--port"}, "option '--port' needs a value"},
        {"EmptyValue", {"--port="}, "option '--port' needs a value"},
        {"QtSwitchWithoutValue", {"-platform"}, "option '-platform' needs a value"},
        {"BaudNotOffered",
         {"--port", "/dev/pts/1", "--baud", "250000"},
         "bad baud rate '250000' (one of 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200)"},
        {"BaudNotANumber",
         {"--port", "/dev/pts/1", "--baud", "9600x"},
         "bad baud rate '9600x' (one of 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200)"},
        {"BadUrlPort",
         {"--port", "/dev/pts/1", "--ntrip", "ntrip://u:secretpw@h:99999/M"},
         "bad NTRIP address: the port must be a number from 1 to 65535"},
        {"BadUrlScheme",
         {"--port", "/dev/pts/1", "--ntrip", "http://u:secretpw@h/M"},
         "bad NTRIP address: the address must start with ntrip:// or ntrips://"},
        {"UrlWithoutMountpoint",
         {"--port", "/dev/pts/1", "--ntrip", "ntrip://ann:secretpw@h"},
         "bad NTRIP address: the address names no mountpoint (.../MOUNT)"},
        {"BadVersion",
         {"--port", "/dev/pts/1", "--ntrip", "ntrip://h/M", "--ntrip-version", "3"},
         "bad NTRIP version '3' (1 or 2)"},
        {"VersionWithoutNtrip",
         {"--port", "/dev/pts/1", "--ntrip-version", "1"},
         "--ntrip-version needs --ntrip"},
        {"GgaNotANumber",
         {"--port", "/dev/pts/1", "--ntrip", "ntrip://h/M", "--ntrip-gga", "often"},
         "bad GGA interval 'often' (1 to 3600 seconds, or off)"},
        {"GgaZero",
         {"--port", "/dev/pts/1", "--ntrip", "ntrip://h/M", "--ntrip-gga=0"},
         "bad GGA interval '0' (1 to 3600 seconds, or off)"},
        {"GgaOverAnHour",
         {"--port", "/dev/pts/1", "--ntrip", "ntrip://h/M", "--ntrip-gga", "3601"},
         "bad GGA interval '3601' (1 to 3600 seconds, or off)"},
        {"GgaWithoutNtrip", {"--port", "/dev/pts/1", "--ntrip-gga", "off"}, "--ntrip-gga needs --ntrip"},
        {"NtripWithoutPort", {"--ntrip", "ntrip://h/M"}, "--ntrip needs --port"},
        {"ShareWithoutPort", {"--serve-tcp", "5000"}, "--serve-tcp needs --port"},
        {"BaudWithoutPort", {"--baud", "9600"}, "--baud needs --port"},
        {"BadSharePort",
         {"--port", "/dev/pts/1", "--serve-tcp", "127.0.0.1:http"},
         "bad --serve-tcp address: \"127.0.0.1:http\": the port must be a number from 1 to 65535"},
        {"GpsdWithoutPort", {"--gpsd", "2947"}, "--gpsd needs --port"},
        {"BasePositionWithoutPort", {"--base-position", "47,8,500"}, "--base-position needs --port"},
        {"BasePositionTwoNumbers",
         {"--port", "/dev/pts/1", "--base-position", "47,8"},
         "bad --base-position '47,8' (LAT,LON,H[,ANTH]: degrees, degrees, metres above the ellipsoid, "
         "antenna "
         "height 0 to 6.5535 m)"},
        {"BasePositionLatitudeOver90",
         {"--port", "/dev/pts/1", "--base-position", "91,8,500,1.5"},
         "bad --base-position '91,8,500,1.5' (LAT,LON,H[,ANTH]: degrees, degrees, metres above the "
         "ellipsoid, "
         "antenna height 0 to 6.5535 m)"},
        {"BasePositionTallAntenna",
         {"--port", "/dev/pts/1", "--base-position", "47,8,500,7"},
         "bad --base-position '47,8,500,7' (LAT,LON,H[,ANTH]: degrees, degrees, metres above the ellipsoid, "
         "antenna height 0 to 6.5535 m)"},
        {"BasePositionNotANumber",
         {"--port", "/dev/pts/1", "--base-position", "47,8,nan"},
         "bad --base-position '47,8,nan' (LAT,LON,H[,ANTH]: degrees, degrees, metres above the ellipsoid, "
         "antenna height 0 to 6.5535 m)"},
        {"SurveyInAndPosition",
         {"--port", "/dev/pts/1", "--base-position", "47,8,500", "--survey-in", "5"},
         "--base-position and --survey-in exclude each other"},
        {"BaseEcefWithoutPort", {"--base-ecef", "4315617,606520,4642130"}, "--base-ecef needs --port"},
        {"BaseEcefTwoNumbers",
         {"--port", "/dev/pts/1", "--base-ecef", "4315617,606520"},
         "bad --base-ecef '4315617,606520' "
         "(X,Y,Z[,ANTH]: WGS 84 metres, a point -1000 to 20000 m from the ellipsoid, antenna height 0 to "
         "6.5535 m)"},
        {"BaseEcefAtTheEarthsCentre",
         {"--port", "/dev/pts/1", "--base-ecef", "0,0,0"},
         "bad --base-ecef '0,0,0' "
         "(X,Y,Z[,ANTH]: WGS 84 metres, a point -1000 to 20000 m from the ellipsoid, antenna height 0 to "
         "6.5535 m)"},
        {"BaseEcefAbove20Km",
         {"--port", "/dev/pts/1", "--base-ecef", "4328854,608381,4656465"},
         "bad --base-ecef '4328854,608381,4656465' "
         "(X,Y,Z[,ANTH]: WGS 84 metres, a point -1000 to 20000 m from the ellipsoid, antenna height 0 to "
         "6.5535 m)"},
        {"BaseEcefTallAntenna",
         {"--port", "/dev/pts/1", "--base-ecef", "4315617,606520,4642130,7"},
         "bad --base-ecef '4315617,606520,4642130,7' "
         "(X,Y,Z[,ANTH]: WGS 84 metres, a point -1000 to 20000 m from the ellipsoid, antenna height 0 to "
         "6.5535 m)"},
        {"BaseEcefNotANumber",
         {"--port", "/dev/pts/1", "--base-ecef", "4315617,606520,inf"},
         "bad --base-ecef '4315617,606520,inf' "
         "(X,Y,Z[,ANTH]: WGS 84 metres, a point -1000 to 20000 m from the ellipsoid, antenna height 0 to "
         "6.5535 m)"},
        {"BaseEcefAndPosition",
         {"--port", "/dev/pts/1", "--base-position", "47,8,500", "--base-ecef", "4315617,606520,4642130"},
         "--base-position and --base-ecef exclude each other"},
        {"BaseEcefAndSurveyIn",
         {"--port", "/dev/pts/1", "--base-ecef", "4315617,606520,4642130", "--survey-in", "5"},
         "--base-ecef and --survey-in exclude each other"},
        {"SurveyInZeroMinutes",
         {"--port", "/dev/pts/1", "--survey-in", "0"},
         "bad --survey-in '0' (MINUTES[,SIGMA[,ANTH]]: 1 to 1440 minutes, sigma in metres over 0, "
         "antenna height 0 to 6.5535 m)"},
        {"SurveyInNegativeSigma",
         {"--port", "/dev/pts/1", "--survey-in", "5,-1"},
         "bad --survey-in '5,-1' (MINUTES[,SIGMA[,ANTH]]: 1 to 1440 minutes, sigma in metres over 0, "
         "antenna height 0 to 6.5535 m)"},
        {"SurveyInHalfMinutes",
         {"--port", "/dev/pts/1", "--survey-in", "2.5"},
         "bad --survey-in '2.5' (MINUTES[,SIGMA[,ANTH]]: 1 to 1440 minutes, sigma in metres over 0, "
         "antenna height 0 to 6.5535 m)"},
        {"MsmFive", {"--port", "/dev/pts/1", "--rtcm-msm", "5"}, "bad --rtcm-msm '5' (4 or 7)"},
        {"NtripServerBadScheme",
         {"--port", "/dev/pts/1", "--ntrip-server", "http://u:secretpw@h/M"},
         "bad --ntrip-server address: the address must start with ntrip://, ntrips:// or ntrip1://"},
        {"CasterWithoutMount",
         {"--port", "/dev/pts/1", "--caster", "2101"},
         "bad --caster '2101' ([ADDR:]PORT/MOUNT; the mountpoint of letters, digits, - and _)"},
        {"CasterBadMount",
         {"--port", "/dev/pts/1", "--caster", "2101/A B"},
         "bad --caster '2101/A B' ([ADDR:]PORT/MOUNT; the mountpoint of letters, digits, - and _)"},
        {"CasterBadPort",
         {"--port", "/dev/pts/1", "--caster", "0.0.0.0:99999/BASE"},
         "bad --caster address: \"0.0.0.0:99999\": the port must be a number from 1 to 65535"},
        {"CasterTlsWithoutCaster",
         {"--port", "/dev/pts/1", "--caster-tls", "c.pem,k.pem"},
         "--caster-tls needs --caster"},
        {"CasterUsersWithoutCaster",
         {"--port", "/dev/pts/1", "--caster-users", "/etc/tessaview/users"},
         "--caster-users needs --caster"},
        {"CasterTlsWithoutKey",
         {"--port", "/dev/pts/1", "--caster", "2101/BASE", "--caster-tls", "c.pem"},
         "bad --caster-tls 'c.pem' (CERT,KEY: the PEM certificate and its private key)"},
        {"GpsdWithoutValue", {"--port", "/dev/pts/1", "--gpsd"}, "option '--gpsd' needs a value"},
        {"GpsdPortOutOfRange",
         {"--port", "/dev/pts/1", "--gpsd", "127.0.0.1:70000"},
         "bad --gpsd address: \"127.0.0.1:70000\": the port must be a number from 1 to 65535"},
        {"GpsdIpv6WithoutBrackets",
         {"--port", "/dev/pts/1", "--gpsd=::1:2947"},
         "bad --gpsd address: \"::1:2947\": an IPv6 address goes in brackets before the port, as [::]:2101"},
        {"GivenTwice", {"--port", "/dev/pts/1", "--port=/dev/pts/2"}, "option '--port' given twice"},
        {"StrayWord", {"--port", "/dev/pts/1", "extra"}, "unexpected argument 'extra'"},
        {"StrayAddress",
         {"--port", "/dev/pts/1", "ntrip://u:secretpw@h/M"},
         "unexpected address; it goes after --ntrip"},
    };
    return cases;
}
