#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// GPS time of a frame, as its header gives it.
struct FrameTime {
    int week = 0;
    int towMs = 0;
};

// Reads a frame's time; nullopt when it cannot.
using FrameTimeDecoder = std::function<std::optional<FrameTime>(const char* frame, int length)>;

// Lets at most one frame per GPS second through for each throttled kind, on the receiver's time.
// The first frame of a kind is shown and sets the baseline; the next one at least 1000 ms later is
// shown. A one-shot request after a connect gets exactly one frame, so it must not be spent on
// the baseline alone.
class MessageViewThrottle {
  public:
    static constexpr int kWeekMs = 604800000;

    struct Kind {
        std::string name;  // exact packet name, such as "[PVT1B]"
        // Optional and cheap: the time the frame decoded to, read from its header. A frame it
        // places within the second of the last one shown is dropped on that alone.
        FrameTimeDecoder headerTime = nullptr;
    };
    struct State {
        int lastWeek = -1;  // below 0: no frame of the kind seen
        int lastMs = -1;
    };

    explicit MessageViewThrottle(std::vector<Kind> kinds);

    // Whether a packet should reach the view; decodedTime is the time of the frame as decoded,
    // nullopt when it did not decode. During playback everything passes and the state is left
    // alone; names that are not throttled always pass; an undecodable throttled frame never does.
    bool ShouldDisplay(std::string_view name, const char* frame, int length, bool playback,
                       std::optional<FrameTime> decodedTime);

    // Forgets every kind's time, as when a source opens.
    void Reset();

    // The state of a throttled kind; nullopt for any other name.
    std::optional<State> GetState(const std::string& name) const;

  private:
    // Within the second of the last frame shown, or the very same time again.
    static bool TooSoon(const State& state, FrameTime time);

    struct Entry {
        Kind kind;
        State state;
    };

    std::vector<Entry> entries_;
};
