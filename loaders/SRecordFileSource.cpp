#include "loaders/SRecordFileSource.h"

#include <sys/types.h>

UnifileRecordSource::Result SRecordFileSource::Next(UnifileRecord& record) {
    const off_t offset = ftello(file_);
    SRecord line;
    const int result = reader_.ReadSRecord(file_, line);
    if (result == SRecordReader::kEndOfFile) return Result::End;
    lineOffset_ = offset;
    ++lineNumber_;
    if (result != SRecordReader::kRecord) return Result::Malformed;
    record.type = line.type;
    record.address = line.address;
    record.data.assign(line.data, line.data + line.length);
    return Result::Record;
}
