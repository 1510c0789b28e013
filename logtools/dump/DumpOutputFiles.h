#pragma once
// The output files of one dump: the first file and, when the dump is split, its numbered
// successors. A file is created only when opened here; closing checks that all of it was written.

#include <cstdio>
#include <filesystem>
#include <functional>

#include "logtools/dump/DumpFileHandle.h"

class DumpOutputFiles {
  public:
    enum class Failure { kNone, kOpen, kWrite };
    using NameOf = std::function<std::filesystem::path(int fileNumber)>;

    explicit DumpOutputFiles(NameOf nameOf) : nameOf_(std::move(nameOf)) {}

    // Closes the current file and opens the next one (number 0 first). False on failure, with
    // the failing file named by CurrentPath.
    bool OpenNext();
    // False when the current file could not be written completely.
    bool Close();

    FILE* Current() const { return file_.get(); }
    const std::filesystem::path& CurrentPath() const { return path_; }
    Failure LastFailure() const { return failure_; }

  private:
    NameOf nameOf_;
    UniqueFile file_;
    std::filesystem::path path_;
    int nextNumber_ = 0;
    Failure failure_ = Failure::kNone;
};
