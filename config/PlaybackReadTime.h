#pragma once
// The "Read Time for" line of the playback: the time of week of the last time message played,
// for the six messages whose classes decode them, read as the receiver model reads a frame.

#include <optional>
#include <string>

class PlaybackReadTime {
  public:
    // The text for a packet named packetName when it is the time message, decodes and has a time
    // of week within the week; nothing for any other packet.
    static std::optional<std::string> TextFor(const std::string& timeName, const std::string& packetName,
                                              const char* frame, int length);
    // "Read Time for" + name + " " + whole seconds of week as "%06u" + " (s)".
    static std::string Text(const std::string& name, uint32_t towMs);
};
