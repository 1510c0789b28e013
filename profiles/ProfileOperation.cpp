/*
 * Maps the profile operation enum to a display name and to the time-out the session uses.
 */
#include "profiles/ProfileOperation.h"

const char* GetOperationName(int operation) {
    static const char* const kNames[] = {
        "None", "Save", "Load", "Use", "Delete", "Retrieve", "Get User Profile"};
    if (operation < PROFILE_NONE || operation > PROFILE_GET_IN_USE) return "Unknown";
    // The enum values 0 to 6 index this table directly.
    return kNames[operation];
}

int OperationTimeoutMs(int operation) {
    if (operation == PROFILE_SAVE || operation == PROFILE_LOAD) return 15000;
    if (operation > PROFILE_LOAD && operation <= PROFILE_GET_IN_USE) return 5000;
    return 0;
}
