#pragma once
// The NMEA sentence outputs of a simulated receiver near Bern, by command name ("NMEAGGA"), each
// sending one sentence of its kind. "[OUTPUT]NMEAGGA,ONTIME,.5" streams it; the "[OUTPUT]" listing
// then names it with its period in seconds ("[OUTPUT]NMEAGGA,ONTIME,0.5").

class SimOutputCatalog;

void AddNmeaOutputs(SimOutputCatalog& catalog);
