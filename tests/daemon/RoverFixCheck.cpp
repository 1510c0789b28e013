#include "tests/daemon/RoverFixCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "tests/support/rinex/RtklibChecks.h"

namespace {

constexpr int kFixedQuality = 1;

// ECEF, metres, by the time text ("week seconds").
using FixedSolutions = std::map<std::string, std::array<double, 3>>;

bool SolveFixed(const std::string& roverObs, const std::string& roverNav, const std::string& baseObs,
                const std::string& workDir, const std::string& posName, FixedSolutions& fixed,
                std::string* error) {
    const std::string pos = (std::filesystem::path(workDir) / posName).string();
    std::error_code ignored;
    std::filesystem::remove(pos, ignored);  // never read an earlier run's solutions
    if (!RunRtklibTool(
            {"rnx2rtkp", "-p", "2", "-f", "2", "-m", "15", "-e", "-o", pos, roverObs, baseObs, roverNav},
            workDir, error))
        return false;
    std::ifstream in(pos);
    if (!in.good()) {
        if (error) *error = "rnx2rtkp wrote no " + posName;
        return false;
    }
    fixed.clear();
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '%') continue;
        std::istringstream fields(line);
        std::string week, tow;
        std::array<double, 3> xyz{};
        int quality = 0;
        if (fields >> week >> tow >> xyz[0] >> xyz[1] >> xyz[2] >> quality && quality == kFixedQuality)
            fixed[week + " " + tow] = xyz;
    }
    return true;
}

}  // namespace

bool CompareRoverFixes(const std::string& roverObs, const std::string& roverNav, const std::string& baseObs,
                       const std::string& referenceBaseObs, const std::string& workDir,
                       RoverFixComparison& comparison, std::string* error) {
    FixedSolutions ours, reference;
    if (!SolveFixed(roverObs, roverNav, baseObs, workDir, "ours.pos", ours, error) ||
        !SolveFixed(roverObs, roverNav, referenceBaseObs, workDir, "reference.pos", reference, error))
        return false;
    if (reference.empty()) {
        if (error) *error = "the reference base gives no fixed solution";
        return false;
    }
    std::vector<double> distances;
    for (const auto& [time, xyz] : reference) {
        const auto match = ours.find(time);
        if (match == ours.end()) continue;
        distances.push_back(
            std::hypot(match->second[0] - xyz[0], match->second[1] - xyz[1], match->second[2] - xyz[2]));
    }
    comparison = {ours.size(), reference.size(), distances.size(), 0.0};
    if (!distances.empty()) {
        std::nth_element(distances.begin(), distances.begin() + distances.size() / 2, distances.end());
        comparison.medianMetres = distances[distances.size() / 2];
    }
    return true;
}

std::string RoverFixShortfall(const RoverFixComparison& c, double maxMedianMetres) {
    const std::string counts = std::to_string(c.oursFixed) + " fixed with our base, " +
                               std::to_string(c.referenceFixed) + " with the reference, " +
                               std::to_string(c.matched) + " at the same times";
    if (c.matched * 10 < c.referenceFixed * 9) return "too few fixed solutions: " + counts;
    if (c.matched == 0 || !(c.medianMetres < maxMedianMetres))
        return "fixed solutions " + std::to_string(c.medianMetres) + " m apart (median): " + counts;
    return {};
}
