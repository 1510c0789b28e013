#include "logtools/rinex/RinexOutputFiles.h"

#include "logtools/rinex/RinexCompressionStream.h"

RinexCompression RinexCompressionFor(RinexOutput which, const RinexOutputStyle& style,
                                     const std::string& program, std::time_t created) {
    RinexCompression compression;
    compression.hatanaka = style.hatanaka && which == RinexOutput::kObs;
    compression.gzip = style.gzip;
    compression.program = program;
    compression.created = created;
    return compression;
}

bool RinexOutputFiles::Create(RinexOutput which, const std::string& path,
                              const RinexCompression& compression) {
    OutputSlot& slot = Slot(which);
    slot.path = path;
    slot.failed = false;
    slot.compressionFailure.clear();
    slot.file.reset(RinexCompressionStream::Open(path, compression, &slot.compressionFailure));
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
