#pragma once
// The correction service's coverage map for a satellite id: one of six maps by 60-id band from
// 320, "IDR_HELIORAYMAPNONE" outside them.

#include <string>

std::string CoverageMapImageName(int satelliteId);
