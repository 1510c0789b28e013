#include "logtools/rinex/RinexOutputFiles.h"

bool RinexOutputFiles::Create(RinexOutput which, const std::string& path) {
    OutputSlot& slot = Slot(which);
    slot.path = path;
    slot.failed = false;
    slot.file.reset(std::fopen(path.c_str(), "wb"));
    if (!slot.file) return false;
    slot.buffer.Attach(slot.file.get());
    return true;
}

void RinexOutputFiles::Close() {
    for (OutputSlot& slot : slots_) {
        if (!slot.file) continue;
        if (std::ferror(slot.file.get()) != 0) slot.failed = true;
        if (std::fclose(slot.file.release()) != 0) slot.failed = true;
    }
}

bool RinexOutputFiles::FirstFailure(RinexOutput& which) const {
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
        if (slots_[i].failed) {
            which = static_cast<RinexOutput>(i);
            return true;
        }
    }
    return false;
}
