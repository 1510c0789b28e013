/*
 * Maps numeric resource ids to fixed English texts held in one lookup table built on the first
 * call. LoadString is the only way in, and the same text may sit under more than one id.
 */
#include "shell/CStringTable.h"

#include <unordered_map>

namespace {

const std::unordered_map<int, const char*>& Table() {
    // A function-local static is initialised once, on first use, even when it is first reached
    // from several threads.
    static const std::unordered_map<int, const char*> table = {
        {104, "Windows sockets initialization failed."},
        {4001, "Refresh"},
        // "Views" pane: its caption and group captions.
        {7500, "Views"},
        {7599, "Receiver Setup"},
        {7610, "Detailed Views"},
        {7611, "Post Processing"},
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
    // An unknown id yields an empty QString; stored texts are read as UTF-8.
    return it == table.end() ? QString() : QString::fromUtf8(it->second);
}
