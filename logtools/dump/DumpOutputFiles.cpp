#include "logtools/dump/DumpOutputFiles.h"

bool DumpOutputFiles::OpenNext() {
    if (!Close()) return false;
    path_ = nameOf_(nextNumber_++);
    // Binary mode: every dumper writes its own CR LF line ends.
    file_ = OpenDumpFile(path_, "wb");
    if (file_) return true;
    failure_ = Failure::kOpen;
    return false;
}

bool DumpOutputFiles::Close() {
    if (CloseDumpFile(file_)) return true;
    failure_ = Failure::kWrite;
    return false;
}
