#pragma once

// A direction on a sky plot of radius 1 about its centre: north up, east right, the zenith in the
// middle and the horizon on the unit circle (y grows downwards, as on a screen).
struct SkyXY {
    double x = 0, y = 0;
};

SkyXY ProjectSky(double azimuthDeg, double elevationDeg);
// The direction back from a point of the plot; false outside the horizon.
bool UnprojectSky(SkyXY point, double& azimuthDeg, double& elevationDeg);
