#pragma once
// A full sky for load runs: twelve GPS satellites and eight GLONASS slots, each tracked on L1 and
// L2, in "[CHNLSTATUS1B]" and "[MEAS1B]". Replaces the small sky of the tracking outputs.

class SimulatedReceiverProtocol;

void UseFullSky(SimulatedReceiverProtocol& protocol);
