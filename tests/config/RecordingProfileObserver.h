#pragma once
// Records what a profile session tells: its last state, each change of operation, the lists shown
// and every message.

#include <string>
#include <vector>

#include "profiles/ProfileSessionObserver.h"

struct RecordingProfileObserver : ProfileSessionObserver {
    void OnProfileState(const ProfileSessionState& state, ProfileStateMask changes) override {
        last = state;
        if ((changes & ProfileStateChange::kOperation) != 0) operations.push_back(state.operation);
    }
    void OnProfileMessage(const std::string& text) override { messages.push_back(text); }

    ProfileSessionState last;
    std::vector<ProfileOperation> operations;
    std::vector<std::string> messages;
};
