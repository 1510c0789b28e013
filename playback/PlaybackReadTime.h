#pragma once
// The "Read Time for" line of the playback: the time of week of the last time message played,
// for the six messages whose classes decode them, as the receiver model's state holds it.

#include <optional>
#include <string>
#include <string_view>

#include "model/ReceiverState.h"
#include "model/ReceiverStateMask.h"

class PlaybackReadTime {
  public:
    // The text for a packet named packetName when it is the time message and the state took its
    // time (it decoded and has a time of week within the week); nothing for any other packet.
    static std::optional<std::string> TextFor(const std::string& timeName, std::string_view packetName,
                                              const ReceiverState& state, ReceiverStateMask changes);
    // "Read Time for" + name + " " + whole seconds of week as "%06u" + " (s)".
    static std::string Text(const std::string& name, uint32_t towMs);
};
