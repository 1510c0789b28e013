#pragma once
// Where the playback goes on rewind, forward and the position slider, and what position it shows.

#include <cstdint>
#include <string>

class PlaybackPositions {
  public:
    // One step of rewind or forward: 2 % of the file.
    static constexpr int kStepsPerFile = 50;
    // Forward past the end starts this many bytes (one read block) before it.
    static constexpr uint64_t kEndMargin = 2048;

    struct Move {
        uint64_t position = 0;
        std::string notice;  // the message box to show first; empty for none
    };

    static Move Rewind(uint64_t position, uint64_t fileSize);
    static Move Forward(uint64_t position, uint64_t fileSize);
    // The position of a slider released at percent (0-100).
    static uint64_t FromSlider(uint64_t fileSize, int percent);
    // The slider's place for a position; 0 for an empty file.
    static int SliderPercent(uint64_t position, uint64_t fileSize);
    // The position after a delivered packet: never past what the device has read.
    static uint64_t AfterPacket(uint64_t position, uint64_t packetLength, uint64_t devicePosition);
    // "<position> of <size> bytes read...".
    static std::string BytesReadText(uint64_t position, uint64_t fileSize);
    // The value of a "SETPOS" command.
    static std::string PositionText(uint64_t position);
};
