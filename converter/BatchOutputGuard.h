#pragma once
// Keeps the conversions of one batch from overwriting each other's files. Output names hold only
// the first four characters of the input's name and the day of the first observation, so two
// inputs can give the same names. Each conversion writes into a fresh work folder inside the
// output directory; its files are then moved into the output directory, except those whose name
// an earlier conversion of this batch has already written: they are refused and deleted. Files
// from before the batch are replaced, as any conversion replaces them.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

class BatchOutputGuard {
  public:
    // outputDirectory ends with its separator.
    explicit BatchOutputGuard(std::string outputDirectory) : outputDirectory_(std::move(outputDirectory)) {}
    ~BatchOutputGuard();  // removes a work folder still there
    BatchOutputGuard(const BatchOutputGuard&) = delete;
    BatchOutputGuard& operator=(const BatchOutputGuard&) = delete;

    // Creates the empty work folder of the next conversion (after removing one left by a file that
    // was not finished); its path with a trailing '/'. False, with the reason in error, when it
    // cannot be created.
    bool BeginFile(std::string& workDirectory, std::string& error);
    // Moves the work folder's files into the output directory, in name order, and removes the
    // folder. The output path of every refused file is added to refused. False, with error naming
    // the file, when a file cannot be moved.
    bool FinishFile(std::vector<std::string>& refused, std::string& error);
    // Removes the work folder with whatever an unfinished conversion left in it. False, with the
    // reason in error, when it cannot be removed.
    bool DiscardFile(std::string& error);

  private:
    // True when there is no work folder (any more).
    bool RemoveWorkFolder(std::error_code& failure);

    std::string outputDirectory_;
    std::filesystem::path work_;
    std::set<std::string> written_;  // file names
};
