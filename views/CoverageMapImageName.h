#pragma once
// The correction service's coverage-map image for a satellite id: one map per 60 ids from 320 to
// 679, a map without a satellite for any other id. The dashboard and the correction-service view
// both show it.

#include <string>

std::string CoverageMapImageName(int satelliteId);
