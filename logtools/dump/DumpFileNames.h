#pragma once
// Names of the dump files written next to a log: <log without extension>_<name>_<sub-id>[_TS..][_TE..]
// [_GLN][(n)].txt, e.g. day1_PVT1B_.txt, day1_PVT1B_(1).txt, day1_ALM1B__GLN.txt for day1.dat.

#include <filesystem>
#include <string>

struct DumpFileNameParts {
    std::string messageName;  // bracketed, e.g. "[PVT1B]"
    std::string subId;
    double timeStart = 0.0;  // added as "_TS%.4f" when above 0
    double timeEnd = 0.0;    // added as "_TE%.4f" when above 0
};

// fileNumber 0 is the first file of a dump; later ones (a split dump) get "(n)".
std::filesystem::path MakeDumpFileName(const std::filesystem::path& log, const DumpFileNameParts& parts,
                                       int fileNumber, bool glonass);
