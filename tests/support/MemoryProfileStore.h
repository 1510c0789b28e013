#pragma once
// A profile store in memory, for what is kept and read back; a store that refuses writes on
// demand.

#include <map>
#include <string>
#include <utility>

#include "platform/ProfileStore.h"

class MemoryProfileStore : public ProfileStore {
  public:
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const override {
        const auto found = values.find({section, key});
        return found == values.end() ? defaultValue : found->second;
    }
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const override {
        const auto found = values.find({section, key});
        if (found == values.end()) return defaultValue;
        try {
            return std::stoi(found->second);
        } catch (...) {
            return defaultValue;
        }
    }
    bool WriteString(const std::string& section, const std::string& key, const std::string& value) override {
        if (refuseWrites) return false;
        values[{section, key}] = value;
        return true;
    }
    bool WriteInt(const std::string& section, const std::string& key, int value) override {
        return WriteString(section, key, std::to_string(value));
    }

    std::map<std::pair<std::string, std::string>, std::string> values;
    bool refuseWrites = false;
};
