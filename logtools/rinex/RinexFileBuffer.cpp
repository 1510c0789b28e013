#include "logtools/rinex/RinexFileBuffer.h"

void RinexFileBuffer::Attach(FILE* stream) {
    if (stream == nullptr) return;
    // Left uninitialised: only the pages stdio fills become resident.
    if (!bytes_) bytes_ = std::make_unique_for_overwrite<char[]>(kSize);
    std::setvbuf(stream, bytes_.get(), _IOFBF, kSize);
}
