#include "tests/daemon/RoverFixCheck.h"

#include <string>
#include <vector>

#include "tests/support/rinex/RtklibChecks.h"

namespace {

constexpr int kFixedQuality = 1;

// The rover's fixed solutions with this base, as the stations' own files are solved.
bool SolveFixed(const std::string& roverObs, const std::string& roverNav, const std::string& baseObs,
                const std::string& workDir, const std::string& posName, RtklibSolutions& fixed,
                std::string* error) {
    return Rnx2rtkpSolutions({"-p", "2", "-f", "2", "-m", "15"}, {roverObs, baseObs, roverNav}, workDir, posName,
                             kFixedQuality, fixed, error);
}

}  // namespace

bool CompareRoverFixes(const std::string& roverObs, const std::string& roverNav, const std::string& baseObs,
                       const std::string& referenceBaseObs, const std::string& workDir,
                       RoverFixComparison& comparison, std::string* error) {
    RtklibSolutions ours, reference;
    if (!SolveFixed(roverObs, roverNav, baseObs, workDir, "ours.pos", ours, error) ||
        !SolveFixed(roverObs, roverNav, referenceBaseObs, workDir, "reference.pos", reference, error))
        return false;
    if (reference.empty()) {
        if (error) *error = "the reference base gives no fixed solution";
        return false;
    }
    const std::vector<double> distances = SolutionDistances(ours, reference);
    comparison = {ours.size(), reference.size(), distances.size(), 0.0};
    if (!distances.empty()) comparison.medianMetres = Median(distances);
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
