#pragma once
// The antenna codes both conversion dialogs offer, in list order; the first is the default antenna.

#include <span>

std::span<const char* const> RinexAntennaTypes();
