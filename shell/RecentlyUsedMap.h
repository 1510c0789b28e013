#pragma once
// A map that keeps what was looked up lately: the entries looked up since its last turn and those
// from before it, at most twice `kept` in all. A turn, when the recent entries reach `kept`, lets
// the older ones go.

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class RecentlyUsedMap {
  public:
    explicit RecentlyUsedMap(size_t kept) : kept_(kept) {}

    // The value kept for key, made by make() when there is none; valid until the next call.
    template <typename Make>
    Value& Get(const Key& key, Make&& make) {
        const auto found = recent_.find(key);
        if (found != recent_.end()) return found->second;
        if (recent_.size() >= kept_) {
            older_ = std::move(recent_);
            recent_.clear();
        }
        const auto old = older_.find(key);
        if (old != older_.end()) {
            Value kept = std::move(old->second);
            older_.erase(old);
            return recent_.emplace(key, std::move(kept)).first->second;
        }
        return recent_.emplace(key, std::forward<Make>(make)()).first->second;
    }
    void Clear() {
        recent_.clear();
        older_.clear();
    }

  private:
    size_t kept_;
    std::unordered_map<Key, Value, Hash> recent_;
    std::unordered_map<Key, Value, Hash> older_;
};
