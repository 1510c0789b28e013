#pragma once

class SimulatedReceiverProtocol;

// The receiver's stored profiles: "[PROFILE]" LISTNAME, OUTPUT (the current settings or a stored
// profile between "[PROFILE_BEGIN]" and "[PROFILE_END]"), SAVEAS and DELETE, and "[USEPROFILE]";
// acknowledged as "[OK] PROFILE" / "[??] PROFILE" and "[OK] USEPROFILE" / "[??] USEPROFILE".
// Starts with the profiles BASE and ROVER, BASE in use.
void AddProfileCommands(SimulatedReceiverProtocol& protocol);
