/*
 * Decodes "[MEAS3B]" frames of every form through the packed walk with the extended signal word,
 * once BeginDecode has stored a usable header; exceptions become false.
 */
#include "message/CZephMEAS3B.h"

#include <exception>

CZephMEAS3B::CZephMEAS3B(GlonassChannelTable& channels) : CZephMEAS1B("[MEAS3B]", channels) {}

bool CZephMEAS3B::Decode(const char* frame, int length) {
    try {
        ByteCursor payload = BeginDecode(frame, length);
        if (!payload.Ok()) return false;
        return DecodePacked(payload, true);
    } catch (const std::exception&) {
        return false;
    }
}

bool CZephMEAS3B::TakePresenceKey(ByteCursor, std::vector<uint8_t>&) const { return false; }
