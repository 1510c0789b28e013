#include "shell/CStringTable.h"

#include <unordered_map>

namespace {

const std::unordered_map<int, const char*>& Table() {
    static const std::unordered_map<int, const char*> table = {
        {104, "Windows sockets initialization failed."},
        {4001, "Refresh"},
        // "Views" pane: group captions and items.
        {7500, "Views"},
        {7599, "Receiver Setup"},
        {7610, "Detailed Views"},
        {7611, "Post Processing"},
        {7612, "Position, Velocity, Time"},
        {7613, "Helioray"},
        {7614, "Channel Status"},
        {7615, "Measurements"},
        {7616, "Receiver Options"},
        {7617, "Skyplot"},
        {7618, "NMEA"},
        {7619, "View Raw Data"},
        {7620, "Data Parsing"},
        {7621, "Simulation"},
        {7601, "Almanac"},
        {7622, "RINEX File Processing"},
        {7623, "Helioray QuickStart"},
        {7631, "Navigation Modes"},
        {7632, "Configure KM-7410 Radio"},
        {7633, "Monitor KM-7410 Batteries"},
        {7634, "NTRIP Client"},
        {7635, "Base Station"},
        // Tools band buttons.
        {7624, "Input Terminal"},
        {7625, "View/Edit Profile"},
        {7626, "Data Logging"},
        {7627, "Connections"},
        {7628, "Preferences"},
        {7629, "User Guide"},
        // Docking panes.
        {22213, "Communication"},
        {22214, "Input Terminal"},
        {22215, "Views"},
        // Message views: a description, then the tab title after the newline.
        {50008, "Receiver summary\nDashboard"},
        {50108, "Raw measurements\nMEAS1B"},
        {50109, "Tracking channels\nChannel Status"},
        {50112, "Position, velocity and time\nPVT"},
        {50115, "NMEA output rates\nNMEA"},
        {50133, "Correction service\nHelioray"},
        {50134, "Receiver options and uploads\nReceiver Options"},
        {50135, "Satellite sky plot\nSkyplot"},
        {50136, "Receiver byte stream\nView Raw Data"},
        {50140, "C/N0 of each signal over time\nC/N0 over Time"},
        {50141, "Satellite tracks over the span\nSky Plot with Trails"},
        {50142, "Mean C/N0 and multipath by direction\nSky Map"},
        {50143, "Position scatter and east, north, up over time\nPosition Scatter"},
        {50144, "DOP and satellites used over time\nDOP and Satellites"},
        // Tool dialogs, by command id.
        {51007, "Almanac"},
        {51008, "Simulation"},
        {51009, "RINEX File Processing"},
        {51010, "Data Parsing"},
        {51011, "Helioray QuickStart"},
        {51012, "Navigation Modes"},
        {51013, "Configure KM-7410 Radio"},
        {51014, "Monitor KM-7410 Batteries"},
        {51017, "Charts from a Log File"},
        {52187, "Tessaview"},
    };
    return table;
}

}  // namespace

QString CStringTable::LoadString(int id) {
    const auto& table = Table();
    auto it = table.find(id);
    return it == table.end() ? QString() : QString::fromUtf8(it->second);
}

QString CStringTable::LoadTitle(int id) {
    const QString text = LoadString(id);
    const qsizetype newline = text.lastIndexOf(QLatin1Char('\n'));
    return newline < 0 ? text : text.mid(newline + 1);
}
