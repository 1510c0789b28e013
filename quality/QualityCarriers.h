#pragma once
// Carrier frequencies of the RINEX 3 bands, by system letter and band digit.

#include <optional>

// Hz; none for a band the system does not send. GLONASS's FDMA bands 1 and 2 take the satellite's
// frequency channel (-7..6), none when it is unknown.
std::optional<double> QualityCarrierHz(char system, char band, std::optional<int> glonassChannel);
