#include "shell/CManualFinder.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/InstallFolders.h"

namespace fs = std::filesystem;

std::vector<fs::path> CManualFinder::SearchFolders(const fs::path& executableDir) {
    std::vector<fs::path> folders = {executableDir / kDocFolderFromPrograms, executableDir / "doc"};
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (!error) folders.push_back(current);
    return folders;
}

std::optional<fs::path> CManualFinder::Find(const std::vector<fs::path>& folders,
                                            const std::string& documentNumber) {
    for (const fs::path& folder : folders) {
        std::error_code error;
        fs::directory_iterator entries(folder, error);
        if (error) continue;
        std::vector<fs::path> names;
        for (const fs::directory_entry& entry : entries) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        for (const fs::path& name : names)
            if (name.string().find(documentNumber) != std::string::npos) return folder / name;
    }
    return std::nullopt;
}

bool CManualFinder::IsOpenable(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    std::ifstream probe(path, std::ios::binary);
    return probe.is_open();
}
