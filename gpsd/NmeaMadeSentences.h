#pragma once
// Which NMEA sentences made from the receiver state go to the clients that watch NMEA. The
// receiver's own sentences always go as they come; a kind made here (GGA, RMC, GSA, GSV) goes only
// while the receiver has sent none of that kind since its port opened, so a client never gets a
// receiver's GGA and a made one for the same epoch, save the epoch in which the receiver's first
// one arrives.

#include <set>
#include <string>
#include <string_view>

#include "model/ReceiverState.h"

class NmeaReceiverKinds {
  public:
    // The receiver's complete sentences, CR LF each.
    void Note(std::string_view sentences);
    // "GGA", "RMC", ...: whether the receiver sent one of that kind.
    bool Sends(std::string_view kind) const;
    void Reset() { kinds_.clear(); }

  private:
    std::set<std::string, std::less<>> kinds_;
};

// For a new fix: GGA, RMC and GSA, without the kinds the receiver sends.
std::string NmeaFixSentences(const ReceiverState& state, const NmeaReceiverKinds& receiver);
// For a new sky: GSV unless the receiver sends its own.
std::string NmeaSkySentences(const ReceiverState& state, const NmeaReceiverKinds& receiver);
