#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "message/CMultiSystemMEAS1B.h"
#include "message/GlonassChannelTable.h"
#include "message/MessageRegistry.h"
#include "model/ReceiverState.h"
#include "model/ReceiverStateMask.h"

// Reads packets into a receiver state: each frame decoded once through the message registry,
// each text reply read once. "[MEAS1B]" and "[EPHEM1B]" are read once more through the
// multi-system readings, since the registry's decoders (the views') keep GPS, GLONASS and SBAS
// only; the state takes their measurements and ephemerides from those. The receiver model reads
// the live stream with one; whoever reads packets of its own (a played file) reads them with
// another and its own state.
class ReceiverStateReader {
  public:
    // The measurement frames read the GLONASS table (and the almanac moves it); it outlives the
    // reader.
    explicit ReceiverStateReader(GlonassChannelTable& glonassChannels);

    struct Taken {
        const MessageRegistry::Entry* entry = nullptr;  // null for a name the registry does not list
        std::unique_ptr<CZephMessageBase> message;      // null for a text reply or a frame that failed
        ReceiverStateMask changes = ReceiverStateChange::kNone;
    };

    // Decodes the packet and reads it into the state.
    Taken Take(std::string_view name, const char* data, int length);
    // The two halves of Take, for whoever must act between them: the packet decoded (its changes
    // none, the state untouched), then read into the state with the decoded message, its changes
    // returned. A frame of the measurements, the channel status or the correction service is
    // decoded into a message given back of its id (Recycle) that last decoded a frame of its form,
    // so a stream of them allocates no message per frame.
    Taken Decode(std::string_view name, const char* data, int length);
    ReceiverStateMask Apply(const Taken& decoded, const char* data, int length);
    // The header time of a decoded frame, as the state keeps it; none for a reply, a frame that did
    // not decode, and one whose time is out of range.
    static std::optional<GpsTime> FrameTimeOf(const Taken& decoded);
    // A decoded message of the id's frames that is no longer needed, kept for the next frame of the
    // id (one per id) when the id is one that is decoded again, else freed.
    void Recycle(MessageId id, std::unique_ptr<CZephMessageBase> message);

    const ReceiverState& State() const { return state_; }

  private:
    ReceiverStateMask ApplyFrame(const MessageRegistry::Entry& entry, const CZephMessageBase& message);
    ReceiverStateMask ApplyReply(const MessageRegistry::Entry& entry, std::string_view line);
    ReceiverStateMask ApplyLeapSeconds(const CZephMessageBase& message);
    // The receiver's identity from one of its replies about itself.
    ReceiverStateMask ApplyIdentity(MessageId id, const std::string& textAfterKeyword);
    ReceiverStateMask ApplyMultiSystem(MessageId id, const char* data, int length);

    GlonassChannelTable& glonassChannels_;
    CMultiSystemMEAS1B multiSystemMeas_;
    // The messages given back, by id.
    std::vector<std::pair<MessageId, std::unique_ptr<CZephMessageBase>>> spares_;
    ReceiverState state_;
};
