#include "message/ZephAntenna.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "message/TextHelpers.h"

namespace {

// The leading integer of a field, as atoi reads it, cut to 16 bits.
int16_t LeadingInt16(const std::string& field) {
    const long value = std::strtol(field.c_str(), nullptr, 10);
    return int16_t(uint16_t(static_cast<unsigned long>(value)));
}

}  // namespace

ZephAntenna::ZephAntenna() : CZephMessageBase("[ANTENNAHEIGHT]") {}

bool ZephAntenna::Decode(const char* text, int length) {
    try {
        CZephMessageBase::Decode(text, length);
        if (text == nullptr || length <= 0) return false;
        const std::string reply(text, size_t(length));
        if (reply.find(GetFrameName()) == std::string::npos) return false;
        const size_t bracket = reply.find(']');
        if (bracket == std::string::npos) return false;
        const std::string rest = ReplyLineText(reply.substr(bracket + 1));

        const size_t off = rest.find("OFF");
        if (off != std::string::npos) {
            if (rest.find(',', off) != std::string::npos) return false;
            applied_ = 0;
            return true;
        }
        const size_t on = rest.find("ON");
        if (on == std::string::npos) return false;
        // Field 0 is the ON itself; the three numbers follow it.
        const std::string fields = "]" + rest.substr(on);
        if (std::count(fields.begin(), fields.end(), ',') < 3) return false;
        applied_ = 1;
        phaseCenterH1_ = LeadingInt16(GetReplyField(fields, 1, false));
        slantRange_ = LeadingInt16(GetReplyField(fields, 2, false));
        radiusAntennaBody_ = LeadingInt16(GetReplyField(fields, 3, false));
        return true;
    } catch (...) {
        return false;
    }
}
