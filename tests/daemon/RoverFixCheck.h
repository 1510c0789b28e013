#pragma once
// rtklib's rnx2rtkp as the rover: kinematic solutions (L1+L2, up to 15 satellites, as RTKLIB's own
// examples run real data) of a rover's observations against a base's, the fixed ones compared
// with those against a reference base.

#include <cstddef>
#include <string>

struct RoverFixComparison {
    size_t oursFixed = 0;
    size_t referenceFixed = 0;
    size_t matched = 0;         // fixed in both at the same time
    double medianMetres = 0.0;  // distance between the matched solutions
};

// Solves rover against base and against referenceBase (into workDir: ours.pos, reference.pos) and
// fills comparison; false with the reason when rnx2rtkp fails or the reference has no fixed solution.
bool CompareRoverFixes(const std::string& roverObs, const std::string& roverNav, const std::string& baseObs,
                       const std::string& referenceBaseObs, const std::string& workDir,
                       RoverFixComparison& comparison, std::string* error);

// Empty when our base lets the rover fix at nine tenths or more of the reference base's times, at
// a median distance below maxMedianMetres; otherwise what falls short, with the counts.
std::string RoverFixShortfall(const RoverFixComparison& comparison, double maxMedianMetres);
