#include "gpsd/GpsdHexDump.h"

#include <algorithm>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/FlexIOTypes.h"
#include "gpsd/GpsdJsonObject.h"

void GpsdHexDump::Feed(const char* bytes, size_t length, std::string* out) {
    static constexpr char kDigits[] = "0123456789abcdef";
    // Two digits a byte and CR LF in one reply line.
    constexpr size_t kMaxDumpedBytes = (kGpsdMaxReportBytes - 2) / 2;
    while (length > 0) {
        // The framer takes an int's worth at a time.
        const size_t piece = std::min<size_t>(length, 1 << 20);
        framer_.Feed(bytes, int(piece));
        bytes += piece;
        length -= piece;
        CQZTFlexIOPacket packet;
        while (framer_.HasPacket()) {
            framer_.PopPacket(packet);
            const char* data = packet.GetData();
            const size_t size = packet.GetLength();
            if (packet.GetType() == PACKET_NMEA) {
                out->append(data, size);
                continue;
            }
            for (size_t i = 0; i < std::min(size, kMaxDumpedBytes); ++i) {
                const auto byte = static_cast<unsigned char>(data[i]);
                *out += kDigits[byte >> 4];
                *out += kDigits[byte & 0x0f];
            }
            *out += "\r\n";
        }
    }
}
