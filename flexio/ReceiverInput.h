#pragma once
// Which of the inputs open now a packet came from, for those that read the model's packets: the
// receiver's alone (not a played-back file), or any.

#include "flexio/ReceiverLink.h"

enum class ReceiverInput { kNone, kSerial, kNetwork };

// The receiver's serial channel or the network input, whichever deviceId is now; kNone otherwise.
ReceiverInput ReceiverInputOf(const ReceiverLink& link, int deviceId);

inline bool IsReceiverInput(const ReceiverLink& link, int deviceId) {
    return ReceiverInputOf(link, deviceId) != ReceiverInput::kNone;
}

// A receiver input or the playback file, open now.
inline bool IsOpenInput(const ReceiverLink& link, int deviceId) {
    return IsReceiverInput(link, deviceId) || (deviceId != -1 && deviceId == link.GetPlaybackFileId());
}
