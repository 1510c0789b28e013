#pragma once
// What the profile session tells those who show it: its state with the parts that changed, and a
// message for a box. Every call comes on the UI thread.

#include <cstdint>
#include <string>
#include <vector>

#include "profiles/ProfileOperation.h"

struct ProfileSessionState {
    ProfileOperation operation = PROFILE_NONE;
    bool handshakeRunning = false;
    bool receiverFound = false;
    // The receiver's stored profiles, sorted, as last listed.
    std::vector<std::string> profiles;
    std::string profileInUse;
    // The name under which the profile being loaded is stored.
    std::string loadName;
};

using ProfileStateMask = uint32_t;

namespace ProfileStateChange {
inline constexpr ProfileStateMask kOperation = 1u << 0;
inline constexpr ProfileStateMask kHandshake = 1u << 1;
inline constexpr ProfileStateMask kProfiles = 1u << 2;
inline constexpr ProfileStateMask kProfileInUse = 1u << 3;
inline constexpr ProfileStateMask kLoadName = 1u << 4;
}  // namespace ProfileStateChange

class ProfileSessionObserver {
  public:
    virtual ~ProfileSessionObserver() = default;

    virtual void OnProfileState(const ProfileSessionState&, ProfileStateMask) {}
    // The outcome of an operation or why one was refused.
    virtual void OnProfileMessage(const std::string&) {}
};
