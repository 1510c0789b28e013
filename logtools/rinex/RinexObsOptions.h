#pragma once
// The job's choices every observation writer follows, whatever its version.

struct RinexObsOptions {
    bool ephemerisOnly = false;
    bool doppler = false;
};
