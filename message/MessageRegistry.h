#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "message/CZephMessageBase.h"
#include "message/GlonassChannelTable.h"
#include "message/MessageId.h"

// The one table from a frame's name to what it is and the class that decodes it. Windows and
// the receiver model ask it rather than comparing names themselves.
class MessageRegistry {
  public:
    // A new decoder of the frame's class; the measurement and almanac classes read (and the
    // almanac moves) the given GLONASS table.
    using DecoderMaker = std::unique_ptr<CZephMessageBase> (*)(GlonassChannelTable& channels);

    struct Entry {
        std::string_view name;  // exact packet name, such as "[PVT1B]"
        MessageId id;
        ReceiverTopic topic;
        DecoderMaker makeDecoder;  // null for a text reply
    };

    // The entry of an exact name; null for a name the table does not list.
    static const Entry* Find(std::string_view name);
    // MessageId::kUnknown for a name the table does not list.
    static MessageId IdOf(std::string_view name);
    // ReceiverTopic::kOther for a name the table does not list.
    static ReceiverTopic TopicOf(std::string_view name);

    // The frame decoded by its name's class; null when the name has no decoder or the frame
    // does not decode.
    static std::unique_ptr<CZephMessageBase> Decode(std::string_view name, const char* frame, int length,
                                                    GlonassChannelTable& channels);

    static std::span<const Entry> Entries();
};
