#pragma once
// The RINEX version and compressions a user chooses in Tessaview's conversion dialog: what they
// set in a job, and how the profile store keeps them between runs.

#include "logtools/rinex/RinexTypes.h"
#include "logtools/rinex/RinexVersionChoice.h"

class ProfileStore;

struct RinexStyleChoice {
    RinexVersionChoice version = RinexVersionChoice::k210;
    bool hatanaka = false;
    bool gzip = false;

    // The job's 2.11 flag and its output style; the style's names and country stay as they are.
    void ApplyTo(RinexJobParams& job) const;

    // What the store holds; a value missing or not understood reads as the default.
    static RinexStyleChoice Load(const ProfileStore& store);
    // False when the store refused a value.
    bool Save(ProfileStore& store) const;

    bool operator==(const RinexStyleChoice&) const = default;
};
