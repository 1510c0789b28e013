#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "message/GlonassChannelTable.h"
#include "model/ReceiverEpochCycle.h"
#include "model/ReceiverObserver.h"
#include "model/ReceiverStateObserver.h"
#include "model/ReceiverStateReader.h"
#include "model/ReceiverUpdate.h"
#include "platform/ObserverList.h"

// The receiver as the program last heard it. Each packet is taken once, decoded once through
// the message registry into the receiver state and handed to every observer; then the state's
// observers are told what it set, and once per receiver epoch what the epoch set, at the end of
// the receiver's cycle (ReceiverEpochCycle). The latest packet of each listed id stays held
// (decoded), for the windows that show a frame's raw fields.
// Single-threaded: used on the UI thread only.
class ReceiverModel {
  public:
    // The measurement frames read the GLONASS table; it outlives the model.
    explicit ReceiverModel(GlonassChannelTable& glonassChannels);
    ReceiverModel(const ReceiverModel&) = delete;
    ReceiverModel& operator=(const ReceiverModel&) = delete;

    // Decodes the packet into the state and tells every observer, then every state observer;
    // then holds it when its id is listed and it is not a frame that failed to decode. A frame of a
    // new time first has the epoch before it told when that was not (its end did not come); the
    // frame that ends the cycle has its epoch told after its own packet. When observers throw, the
    // others are still told and the first exception is rethrown, the packet unheld.
    void Take(std::string_view name, int sourceId, int type, const char* data, int length);

    // An observer added twice is told once; one removed while the model tells the others is not
    // told again.
    void AddObserver(ReceiverObserver& observer);
    void RemoveObserver(ReceiverObserver& observer);
    void AddStateObserver(ReceiverStateObserver& observer);
    void RemoveStateObserver(ReceiverStateObserver& observer);

    const ReceiverState& State() const { return reader_.State(); }

    // What a window calls as it starts to rely on the packets of every open input: the feed takes
    // an input opened since its open event was posted at once, not when the event comes. The
    // feed sets followOpenInputs (empty: nothing to do).
    void FollowOpenInputs() const;
    void SetFollowOpenInputs(std::function<void()> followOpenInputs);
    // The feed tells that it follows an input that opened; every observer is told.
    void InputOpened();

    // The table the measurement frames were decoded with, for whoever scales their phases.
    const GlonassChannelTable& GlonassChannels() const { return glonassChannels_; }

    // The last packet of the id, decoded, once its observers were told; null before the first.
    // Valid until the next packet of that id.
    const ReceiverUpdate* Latest(MessageId id) const;

  private:
    // A packet kept with its decoded message; the update points into it.
    struct Held {
        std::string bytes;
        std::unique_ptr<CZephMessageBase> message;
        ReceiverUpdate update;
    };

    // Tells every observer and every state observer, then the state observers the report when
    // there is one; the first exception once all were told, null when none threw.
    std::exception_ptr Tell(const ReceiverUpdate& update, ReceiverStateMask changes,
                            const std::optional<ReceiverEpochReport>& report);
    std::exception_ptr TellEpoch(const ReceiverEpochReport& report);

    GlonassChannelTable& glonassChannels_;
    ReceiverStateReader reader_;
    ReceiverEpochCycle cycle_;
    ObserverList<ReceiverObserver> observers_;
    ObserverList<ReceiverStateObserver> stateObservers_;
    std::function<void()> followOpenInputs_;
    // By id, made as each id first comes: a packet finds its place without a search.
    std::vector<std::unique_ptr<Held>> latest_;
};
