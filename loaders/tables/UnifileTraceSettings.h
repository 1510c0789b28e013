#pragma once
// What the multi-image download writes to its trace, where, and how many Load Data blocks it keeps in flight.

#include <string>

struct UnifileTraceSettings {
    bool entryExit = false;
    bool error = true;
    bool stateMachine = false;
    bool loadData = false;
    bool user = true;
    bool copyToFile = false;
    std::string traceFile;
    int packetsPerWindow = 4;  // 1-7

    // The options dialog's packet radio buttons "1"-"7" are indices 0-6.
    int PacketRadioIndex() const { return packetsPerWindow - 1; }
    void SetPacketRadioIndex(int index) { packetsPerWindow = (index < 0 ? 0 : index > 6 ? 6 : index) + 1; }
};
