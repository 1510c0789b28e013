#pragma once
// The per-user profile store: named values grouped in sections, as the programs keep their
// settings. The Qt program keeps them in an INI file; tests point it at a temporary folder.

#include <string>

class ProfileStore {
public:
    virtual ~ProfileStore() = default;

    virtual std::string GetString(const std::string& section, const std::string& key,
                                  const std::string& defaultValue) const = 0;
    virtual int GetInt(const std::string& section, const std::string& key, int defaultValue) const = 0;
    // False when the value could not be stored.
    virtual bool WriteString(const std::string& section, const std::string& key, const std::string& value) = 0;
    virtual bool WriteInt(const std::string& section, const std::string& key, int value) = 0;
};
