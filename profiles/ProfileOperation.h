#pragma once
// The operation the profile dialog has in progress, its name and its time-out.

enum ProfileOperation : int {
    PROFILE_NONE = 0,
    PROFILE_SAVE = 1,
    PROFILE_LOAD = 2,
    PROFILE_USE = 3,
    PROFILE_DELETE = 4,
    PROFILE_RETRIEVE = 5,
    PROFILE_GET_IN_USE = 6,
};

// "None", "Save", "Load", "Use", "Delete", "Retrieve", "Get User Profile"; "Unknown" otherwise.
const char* GetOperationName(int operation);
// 15000 ms for Save and Load, 5000 ms for the others, 0 for None and unknown values.
int OperationTimeoutMs(int operation);
