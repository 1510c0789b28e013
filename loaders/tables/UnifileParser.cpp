#include "loaders/tables/UnifileParser.h"

#include <algorithm>
#include <string>

#include "message/TextHelpers.h"

namespace {

enum class State { Seeking, Header, AfterS4, AfterS6, DataAfterS6, Data };

// A record without data bytes covers no address.
void WidenRange(UnifileImage& image, const UnifileRecord& record) {
    if (record.data.empty()) return;
    image.minAddress = std::min(image.minAddress, record.address);
    uint64_t last = uint64_t(record.address) + record.data.size() - 1;
    image.maxAddress = std::max(image.maxAddress, uint32_t(std::min<uint64_t>(last, 0xFFFFFFFF)));
}

}  // namespace

UnifileImageTable UnifileParser::Parse(UnifileRecordSource& source, UnifileTrace& trace) {
    UnifileImageTable table;
    UnifileImage image;
    int headerCount = 0;
    State state = State::Seeking;
    UnifileRecord record;

    for (;;) {
        UnifileRecordSource::Result result = source.Next(record);
        if (result == UnifileRecordSource::Result::End) break;
        if (result == UnifileRecordSource::Result::Malformed) {
            std::string reason = source.LastError();
            while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
            trace.Error(FormatString("Malformed S-Record at line %d, parsing stopped: %s",
                                     source.LineNumber(), reason.c_str()));
            break;
        }
        switch (state) {
            case State::Seeking:
                if (record.type == 0) {
                    image = UnifileImage{};
                    image.seekOffset = source.LineOffset();
                    image.header[0] = record;
                    headerCount = 1;
                    state = State::Header;
                }
                break;
            case State::Header:
                if (record.type == 0) {
                    if (headerCount < UnifileImage::kMaxHeaderRecords) image.header[headerCount++] = record;
                } else if (record.type == 3) {
                    WidenRange(image, record);
                    state = State::Data;
                } else if (record.type == 4) {
                    state = State::AfterS4;
                } else {
                    trace.Error(FormatString(
                        "After finding the first S0 record, found an unknown S-Record Type %d", record.type));
                }
                break;
            case State::AfterS4:
                if (record.type == 6) state = State::AfterS6;
                break;
            case State::AfterS6:
                if (record.type == 3) {
                    WidenRange(image, record);
                    state = State::DataAfterS6;
                }
                break;
            case State::DataAfterS6:
            case State::Data:
                if (record.type == 3) {
                    WidenRange(image, record);
                } else if (record.type == 7) {
                    if (table.count < UnifileImageTable::kMaxImages) table.images[table.count++] = image;
                    state = State::Seeking;
                } else if (state == State::Data) {
                    trace.Error(FormatString(
                        "Looking for S-Record Type 3 or 7, found an unknown S-Record Type %d", record.type));
                }
                break;
        }
    }
    return table;
}
