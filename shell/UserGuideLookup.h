#pragma once
// What "User Guide" opens: the maker's PDF manual when one is found, else the guide that comes with
// the program (installed in its documentation folder, or made in the build tree), else nothing.

#include <filesystem>
#include <string>
#include <vector>

struct UserGuideDocument {
    enum class Kind { kMakerManual, kProgramGuide, kNone };
    Kind kind = Kind::kNone;
    std::filesystem::path path;  // empty for kNone
};

class UserGuideLookup {
  public:
    // The guide's places from the program's folder: the installed documentation folder, then the
    // build tree's.
    static std::vector<std::filesystem::path> GuideFiles(const std::filesystem::path& executableDir);

    // manualFolders as CManualFinder searches them; the first guide file that is a readable file.
    static UserGuideDocument Find(const std::vector<std::filesystem::path>& manualFolders,
                                  const std::string& documentNumber,
                                  const std::vector<std::filesystem::path>& guideFiles);
};
