#include "caster/CasterSourcetable.h"

#include <cstdio>

#include "platform/ProgramVersion.h"

namespace {

// A free text field keeps the record's shape: no separator, no line end.
std::string Field(const std::string& text) {
    std::string out;
    for (char c : text) out += (c == ';' || c == '\r' || c == '\n') ? ' ' : c;
    return out;
}

std::string Degrees(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string StreamRecord(const CasterSourcetableEntry& entry, bool authenticated) {
    const CasterMountInfo& info = entry.info;
    const std::string latitude = info.position ? Degrees(info.position->latitudeDeg) : "0.00";
    const std::string longitude = info.position ? Degrees(info.position->longitudeDeg) : "0.00";
    return "STR;" + Field(info.name) + ";" + Field(info.identifier) + ";RTCM 3.3;" + Field(entry.formatDetails) +
           ";" + std::to_string(info.carrier) + ";" + Field(entry.navSystems) + ";" + Field(info.network) + ";" +
           Field(info.country) + ";" + latitude + ";" + longitude + ";0;0;" + Field(info.generator) + ";none;" +
           (authenticated ? "B" : "N") + ";N;" + std::to_string(entry.bitRate) + ";\r\n";
}

}  // namespace

std::string CasterSourcetable::Build(const CasterSettings& settings, const std::string& host, int port,
                                     const std::vector<CasterSourcetableEntry>& mounts) {
    const bool authenticated = settings.RequiresLogin();
    std::string table = "CAS;" + Field(host) + ";" + std::to_string(port) + ";" + Field(settings.identifier) + ";" +
                        Field(settings.operatorName) + ";0;" + Field(settings.country) + ";0.00;0.00;0.0.0.0;0;\r\n";
    table += "NET;" + Field(settings.identifier) + ";" + Field(settings.operatorName) + ";" +
             (authenticated ? "B" : "N") + ";N;none;none;none;\r\n";
    for (const CasterSourcetableEntry& entry : mounts) table += StreamRecord(entry, authenticated);
    table += "ENDSOURCETABLE\r\n";
    return table;
}

std::string CasterSourcetable::Answer(const std::string& body, bool ntrip2) {
    const std::string server = std::string("Server: NTRIP Tessaview/") + kProgramVersion + "\r\n";
    const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
    if (!ntrip2) return "SOURCETABLE 200 OK\r\n" + server + "Content-Type: text/plain\r\n" + length + "\r\n" + body;
    return "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\n" + server + "Content-Type: gnss/sourcetable\r\n" + length +
           "Connection: close\r\n\r\n" + body;
}
