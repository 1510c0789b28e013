#pragma once
// Our caster's sourcetable: its CAS record, one NET record, an STR record per mountpoint with
// every field filled, and ENDSOURCETABLE; and the answers that carry it to NTRIP 1 and 2 clients.

#include <string>
#include <vector>

#include "caster/CasterMountInfo.h"
#include "caster/CasterSettings.h"

struct CasterSourcetableEntry {
    CasterMountInfo info;
    std::string formatDetails;  // measured: "1005(10),1077(1)"
    int bitRate = 0;            // measured, bits per second
    std::string navSystems;     // measured: "GPS+GLO"
};

class CasterSourcetable {
  public:
    // host and port are what the CAS record gives clients to reach the caster.
    static std::string Build(const CasterSettings& settings, const std::string& host, int port,
                             const std::vector<CasterSourcetableEntry>& mounts);
    // The body with its answer header; the caster closes the link after it.
    static std::string Answer(const std::string& body, bool ntrip2);
};
