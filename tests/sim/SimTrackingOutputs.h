#pragma once
// The tracking outputs of a simulated receiver near Bern: a sky of GPS, GLONASS and SBAS
// satellites in "[CHNLSTATUS1B]" and "[MEAS1B]", and two correction-service satellites in
// "[HRSATLIST1B]".

class SimOutputCatalog;

void AddTrackingOutputs(SimOutputCatalog& catalog);
