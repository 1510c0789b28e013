#pragma once
// Finds a PDF manual by its document number: the first entry of the searched folders whose name
// contains the number.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class CManualFinder {
  public:
    // The installed documentation folder and a doc folder beside the executable, then the current folder.
    static std::vector<std::filesystem::path> SearchFolders(const std::filesystem::path& executableDir);

    // Folders in order; within a folder, entries by name. The number is matched case-sensitively
    // anywhere in the name. Unreadable folders are skipped.
    static std::optional<std::filesystem::path> Find(const std::vector<std::filesystem::path>& folders,
                                                     const std::string& documentNumber);

    // Whether the entry is a regular file this user can read (a directory is not).
    static bool IsOpenable(const std::filesystem::path& path);
};
