#include "shell/UserGuideLookup.h"

#include "platform/InstallFolders.h"
#include "shell/CManualFinder.h"

namespace fs = std::filesystem;

namespace {

constexpr char kGuideName[] = "README.html";

}  // namespace

std::vector<fs::path> UserGuideLookup::GuideFiles(const fs::path& executableDir) {
    return {executableDir / kDocFolderFromPrograms / kGuideName,
            executableDir / kGuideFolderFromBuiltProgram / kGuideName};
}

UserGuideDocument UserGuideLookup::Find(const std::vector<fs::path>& manualFolders,
                                        const std::string& documentNumber,
                                        const std::vector<fs::path>& guideFiles) {
    if (auto manual = CManualFinder::Find(manualFolders, documentNumber))
        return {UserGuideDocument::Kind::kMakerManual, std::move(*manual)};
    for (const fs::path& guide : guideFiles)
        if (CManualFinder::IsOpenable(guide))
            return {UserGuideDocument::Kind::kProgramGuide, guide.lexically_normal()};
    return {};
}
