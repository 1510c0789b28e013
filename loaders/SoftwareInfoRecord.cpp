#include "loaders/SoftwareInfoRecord.h"

#include <cstring>
#include <vector>

#include "message/TextHelpers.h"

namespace {

constexpr char kTagPrefix[] = "QZT SWINFO VER ";

std::string FixedText(const uint8_t* field, size_t width) {
    const void* nul = std::memchr(field, 0, width);
    return std::string(reinterpret_cast<const char*>(field),
                       nul ? size_t(static_cast<const uint8_t*>(nul) - field) : width);
}

bool ProductContains(FILE* file, FILE* out, const char* word) {
    std::rewind(file);
    SRecordReader reader;
    SoftwareInfoRecord record;
    const bool found = record.FindSoftwareInfo(reader, file, true, out);
    std::rewind(file);
    return found && record.ProductString().find(word) != std::string::npos;
}

}  // namespace

bool SoftwareInfoRecord::FindSoftwareInfo(SRecordReader& reader, FILE* file, bool print, FILE* out) {
    bool tagFound = false;
    std::vector<uint8_t> info;
    SRecord record;
    while (reader.ReadSRecord(file, record) == SRecordReader::kRecord && record.type == 0) {
        const size_t n = size_t(record.length);
        if (!tagFound) {
            const bool endsInNul = n > 0 && record.data[n - 1] == 0;
            if (endsInNul && n >= sizeof kTagPrefix - 1 &&
                std::memcmp(record.data, kTagPrefix, sizeof kTagPrefix - 1) == 0) {
                tagFound = true;
                tag_ = FixedText(record.data, n);
            }
            continue;
        }
        const size_t room = 1024 - info.size();
        info.insert(info.end(), record.data, record.data + std::min(n, room));
    }
    if (info.empty()) return false;
    bytes_.fill(0);
    std::memcpy(bytes_.data(), info.data(), std::min(info.size(), kSize));
    bytes_[kSize - 1] = 0;
    if (print && bytes_[35] <= 1) PrintSoftwareInfo(out);
    return true;
}

uint32_t SoftwareInfoRecord::CrcPointer() const {
    return (uint32_t(bytes_[0]) << 24) | (uint32_t(bytes_[1]) << 16) | (uint32_t(bytes_[2]) << 8) | bytes_[3];
}

std::string SoftwareInfoRecord::ProductString() const { return FixedText(bytes_.data() + 36, 28); }

void SoftwareInfoRecord::PrintSoftwareInfo(FILE* out) const {
    std::fputs(
        FormatString("\n%s\nProduct String: %s\nVersion: %d.%d.%d.%d, %s %s\nProduct Type: %d\n"
                     "Software Type: %d\nCrc Ptr: 0x%08X\n\n",
                     tag_.c_str(), ProductString().c_str(), bytes_[4], bytes_[5], bytes_[6], bytes_[33],
                     FixedText(bytes_.data() + 8, 12).c_str(), FixedText(bytes_.data() + 20, 12).c_str(),
                     bytes_[32], bytes_[7], unsigned(CrcPointer()))
            .c_str(),
        out);
}

bool IsPioImage(FILE* file, FILE* out) { return ProductContains(file, out, "PIO"); }

bool IsGnssImage(FILE* file, FILE* out) { return ProductContains(file, out, "GNSS"); }
