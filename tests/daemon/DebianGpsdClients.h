#pragma once
// Debian's gpsd clients (gpsd-clients, python3-gps) read a program's gpsd server fed by the
// simulated receiver, and what each wrote is checked against the frames the receiver sent: its
// solutions one by one, its measurements.

#include <string>
#include <vector>

class PtyReceiver;

// Before the program opens the receiver: a 3D fix that wanders (SimMovingFix), at epochs one GPS
// second apart, several a second of wall time.
void UseClientEpochs(PtyReceiver& receiver);
// Once the program answered: the GPS almanac with the leap seconds, then the solution, the
// measurements and the tracking streaming.
void StartClientOutputs(PtyReceiver& receiver);
// The solution, the measurements and the tracking streaming, without an almanac.
void StreamClientOutputs(PtyReceiver& receiver);

struct DebianGpsdClient {
    const char* name;
    const char* program;  // null: Python's gps module
    // Runs the client against the server at endpoint ("127.0.0.1:PORT") and checks what it wrote
    // against what receiver sent, with gtest's checks.
    void (*runAndCheck)(const std::string& endpoint, PtyReceiver& receiver);
};
const std::vector<DebianGpsdClient>& DebianGpsdClients();
// Why the client cannot run here; empty when it can.
std::string MissingGpsdClient(const DebianGpsdClient& client);
