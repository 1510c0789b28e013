#include "loaders/FirmwareImageScan.h"

#include <algorithm>
#include <cstdio>

#include "loaders/SRecordReader.h"
#include "loaders/SoftwareInfoRecord.h"
#include "platform/RegularFile.h"

namespace {

// The range of the image's S3 data; false when stopped first.
bool ScanAddresses(FILE* file, FirmwareImageScan& scan, const Event& stop) {
    std::rewind(file);
    SRecordReader reader;
    SRecord record;
    while (reader.ReadSRecord(file, record) == SRecordReader::kRecord) {
        if (stop.IsSet()) return false;
        if (record.type != 3) continue;
        scan.lowestAddress = std::min(scan.lowestAddress, record.address);
        scan.highestAddress = std::max(scan.highestAddress, record.address + uint32_t(record.length) - 1);
    }
    return true;
}

bool BoardMatches(FILE* file, FirmwareImageScan::Board board) {
    switch (board) {
        case FirmwareImageScan::Board::kPio:
            return IsPioImage(file, stdout);
        case FirmwareImageScan::Board::kGnss:
            return IsGnssImage(file, stdout);
        case FirmwareImageScan::Board::kAny:
            break;
    }
    return true;
}

}  // namespace

FirmwareImageScan FirmwareImageScan::Of(const std::string& path, Board board, const Event& stop) {
    FirmwareImageScan scan;
    RegularFile opened = OpenRegularFile(path);
    if (!opened.file) {
        scan.error = "Could not open file.";
        return scan;
    }
    FILE* file = opened.file.get();
    const off_t size = fseeko(file, 0, SEEK_END) == 0 ? ftello(file) : -1;
    if (size <= 0) {
        scan.error = size < 0 ? "Could not get file size." : "File has no data.";
        return scan;
    }
    if (!ScanAddresses(file, scan, stop)) {
        scan.error = "Could not open file.";
        return scan;
    }
    if (!BoardMatches(file, board)) return scan;
    std::rewind(file);
    scan.file = std::move(opened.file);
    return scan;
}
